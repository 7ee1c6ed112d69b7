#include "game/navigation/AStarGrid.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/board/CellProbe.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// A hole counts as filled when a piece or block lies in the cell below it.
constexpr float kHoleDepth = 1.0f;

bool HasTag(const GameObject* go, const char* tag) { return go && go->CompareTag(tag); }

const GameObject* ParentOf(const GameObject& go) {
    const engine::Transform* parent = go.transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

}  // namespace

void AStarGrid::Start() { Measure(); }

void AStarGrid::Measure() {
    nodeDiameter = nodeRadius * 2.0f;
    if (!(nodeDiameter > 0.0f)) {
        gridSizeX = gridSizeY = 0;
        return;
    }
    gridSizeX = engine::Mathf::RoundToInt(gridWorldSize.x / nodeDiameter);
    gridSizeY = engine::Mathf::RoundToInt(gridWorldSize.y / nodeDiameter);
}

void AStarGrid::CreateGrid() {
    // A search asked for before the first frame still gets a grid.
    if (!(nodeDiameter > 0.0f)) Measure();
    nodeArray.clear();
    if (gridSizeX <= 0 || gridSizeY <= 0) return;
    nodeArray.assign(static_cast<std::size_t>(gridSizeX), std::vector<NodePtr>(static_cast<std::size_t>(gridSizeY)));

    const Vec3 bottomLeft = transform().position() - Vec3::right() * (gridWorldSize.x / 2.0f) -
                            Vec3::up() * (gridWorldSize.y / 2.0f);
    for (std::int32_t y = 0; y < gridSizeY; ++y) {
        for (std::int32_t x = 0; x < gridSizeX; ++x) {
            const Vec3 centre = bottomLeft + Vec3::right() * (static_cast<float>(x) * nodeDiameter + nodeRadius) +
                                Vec3::up() * (static_cast<float>(y) * nodeDiameter + nodeRadius);
            nodeArray[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
                std::make_shared<AStarNode>(IsWalkable(centre), centre, x, y, IsSwitch(centre));
        }
    }
}

bool AStarGrid::IsWalkable(Vec3 worldPoint) const {
    // Each collider judges on its own; the last one that has a say wins.
    bool walkable = true;
    for (engine::Collider* c : engine::Physics::OverlapSphere(worldPoint, kCellProbeRadius, wallMask)) {
        const GameObject& cell = c->gameObject();
        if (IsFixedSolid(cell)) {
            walkable = false;
        } else if (cell.CompareTag("Tile")) {
            // The player's own cell stays walkable.
            const GameObject* parent = ParentOf(cell);
            if (!(parent && parent->name == "Player")) walkable = false;
        } else if (cell.CompareTag("WallPlayer")) {
            engine::RaycastHit hit;
            const bool filled = engine::Physics::Raycast(cell.transform().position(), Vec3::forward(), hit, kHoleDepth,
                                                         engine::LayerMask::kDefaultRaycastLayers) &&
                                (HasTag(hit.gameObject(), "Tile") || HasTag(hit.gameObject(), "Crate") ||
                                 HasTag(hit.gameObject(), "WallPipe"));
            walkable = filled;
        }
    }
    return walkable;
}

bool AStarGrid::IsSwitch(Vec3 worldPoint) const {
    for (engine::Collider* c : engine::Physics::OverlapSphere(worldPoint, kCellProbeRadius))
        if (c->gameObject().CompareTag("SwitchRotator")) return true;
    return false;
}

AStarGrid::NodePtr AStarGrid::NodeFromWorldPosition(Vec3 a_worldPosition) const {
    if (nodeArray.empty() || nodeArray.front().empty()) return nullptr;
    if (!(gridWorldSize.x > 0.0f) || !(gridWorldSize.y > 0.0f)) return nullptr;
    const float px = engine::Mathf::Clamp01((gridWorldSize.x * 0.5f + a_worldPosition.x) / gridWorldSize.x);
    const float py = engine::Mathf::Clamp01((gridWorldSize.y * 0.5f + a_worldPosition.y) / gridWorldSize.y);
    const auto columns = static_cast<std::int32_t>(nodeArray.size());
    const auto rows = static_cast<std::int32_t>(nodeArray.front().size());
    // Clamped again: a NaN position or a grid resized since it was built must not index outside.
    const std::int32_t x = engine::Mathf::Clamp(engine::Mathf::RoundToInt(px * static_cast<float>(columns - 1)), 0,
                                                columns - 1);
    const std::int32_t y =
        engine::Mathf::Clamp(engine::Mathf::RoundToInt(py * static_cast<float>(rows - 1)), 0, rows - 1);
    return nodeArray[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

std::vector<AStarGrid::NodePtr> AStarGrid::GetNeighbouringNodes(const AStarNode& a_Node) const {
    std::vector<NodePtr> neighbours;
    neighbours.reserve(4);
    const auto columns = static_cast<std::int32_t>(nodeArray.size());
    const std::int32_t offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& offset : offsets) {
        const std::int32_t x = a_Node.gridX + offset[0];
        const std::int32_t y = a_Node.gridY + offset[1];
        if (x < 0 || x >= columns) continue;
        const auto& column = nodeArray[static_cast<std::size_t>(x)];
        if (y < 0 || y >= static_cast<std::int32_t>(column.size())) continue;
        neighbours.push_back(column[static_cast<std::size_t>(y)]);
    }
    return neighbours;
}
