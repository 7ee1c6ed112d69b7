#include "game/navigation/AStarGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/board/Board.h"

using engine::GameObject;
using engine::Vec3;
namespace Tag = Sokoban::Tag;
using Sokoban::HasTag;
using Sokoban::ParentOf;
using Sokoban::IsFixedSolid;
using Sokoban::kCellProbeRadius;

namespace {

// A hole counts as filled when a piece or block lies in the cell below it.
constexpr float kHoleDepth = 1.0f;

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
    if (gridSizeX <= 0 || gridSizeY <= 0) {
        nodeArray.clear();
        flat_.clear();
        probed_ = false;
        return;
    }
    const Vec3 bottomLeft = transform().position() - Vec3::right() * (gridWorldSize.x / 2.0f) -
                            Vec3::up() * (gridWorldSize.y / 2.0f);
    engine::PhysicsScene& physics = engine::PhysicsScene::Current();
    physics.SyncTransforms();
    const bool sameShape = nodeArray.size() == static_cast<std::size_t>(gridSizeX) && !nodeArray.empty() &&
                           nodeArray.front().size() == static_cast<std::size_t>(gridSizeY);
    const bool samePlace = sameShape && probed_ && seenBottomLeft_.x == bottomLeft.x &&
                           seenBottomLeft_.y == bottomLeft.y && seenBottomLeft_.z == bottomLeft.z &&
                           seenDiameter_ == nodeDiameter;
    // A collider moved to another parent is logged as moved too (its chain
    // of transforms changed), so the log covers the "Player" parent test.
    const bool sameBoard = samePlace && seenPhysics_ == physics.version();
    // After a move only the cells under what moved are probed again.
    thread_local std::vector<engine::Bounds> moved;
    const bool partly = samePlace && !sameBoard && physics.ChangedSince(seenPhysics_, moved);
    if (!sameShape) {
        nodeArray.assign(static_cast<std::size_t>(gridSizeX), std::vector<NodePtr>(static_cast<std::size_t>(gridSizeY)));
        flat_.assign(static_cast<std::size_t>(gridSizeX) * static_cast<std::size_t>(gridSizeY), nullptr);
    }
    auto probe = [&](std::int32_t x, std::int32_t y) {
        NodePtr& node = nodeArray[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        const Vec3 centre = bottomLeft + Vec3::right() * (static_cast<float>(x) * nodeDiameter + nodeRadius) +
                            Vec3::up() * (static_cast<float>(y) * nodeDiameter + nodeRadius);
        // A node the last path still holds is left to it; the grid takes a fresh one.
        if (!node || node.use_count() > 1)
            node = std::make_shared<AStarNode>(IsWalkable(centre), centre, x, y, IsSwitch(centre));
        else
            *node = AStarNode(IsWalkable(centre), centre, x, y, IsSwitch(centre));
        flat_[static_cast<std::size_t>(x) * static_cast<std::size_t>(gridSizeY) + static_cast<std::size_t>(y)] =
            node.get();
    };
    if (sameBoard || partly) {
        for (AStarNode* node : flat_) {
            node->gCost = node->hCost = 0;
            node->parentNode.reset();
        }
        auto cell = [&](float at, float origin, std::int32_t size) {
            const auto i = static_cast<std::int32_t>(std::floor((at - origin) / nodeDiameter));
            return std::clamp(i, std::int32_t{0}, size - 1);
        };
        for (const engine::Bounds& b : moved) {
            if (sameBoard) break;
            const Vec3 lo = b.min(), hi = b.max();
            // Boxes wholly off the grid touch no node (clamping would pull them onto its edge).
            if (hi.x < bottomLeft.x || hi.y < bottomLeft.y || lo.x > bottomLeft.x + gridWorldSize.x ||
                lo.y > bottomLeft.y + gridWorldSize.y)
                continue;
            const std::int32_t x0 = cell(lo.x, bottomLeft.x, gridSizeX), x1 = cell(hi.x, bottomLeft.x, gridSizeX);
            const std::int32_t y0 = cell(lo.y, bottomLeft.y, gridSizeY), y1 = cell(hi.y, bottomLeft.y, gridSizeY);
            for (std::int32_t x = x0; x <= x1; ++x)
                for (std::int32_t y = y0; y <= y1; ++y) probe(x, y);
        }
    } else {
        for (std::int32_t x = 0; x < gridSizeX; ++x)
            for (std::int32_t y = 0; y < gridSizeY; ++y) probe(x, y);
    }
    // Probes never move anything, so what they saw is the board as it is now.
    probed_ = true;
    seenPhysics_ = physics.version();
    seenBottomLeft_ = bottomLeft;
    seenDiameter_ = nodeDiameter;
}

bool AStarGrid::IsWalkable(Vec3 worldPoint) const {
    // Each collider judges on its own; the last one that has a say wins.
    bool walkable = true;
    for (engine::Collider* c : engine::Physics::OverlapSphere(worldPoint, kCellProbeRadius, wallMask)) {
        const GameObject& cell = c->gameObject();
        if (IsFixedSolid(cell)) {
            walkable = false;
        } else if (cell.CompareTag(Tag::Tile)) {
            // The player's own cell stays walkable.
            const GameObject* parent = ParentOf(cell);
            if (!(parent && parent->name == "Player")) walkable = false;
        } else if (cell.CompareTag(Tag::WallPlayer)) {
            engine::RaycastHit hit;
            const bool filled = engine::Physics::Raycast(cell.transform().position(), Vec3::forward(), hit, kHoleDepth,
                                                         engine::LayerMask::kDefaultRaycastLayers) &&
                                (HasTag(hit.gameObject(), Tag::Tile) || HasTag(hit.gameObject(), Tag::Crate) ||
                                 HasTag(hit.gameObject(), Tag::WallPipe));
            walkable = filled;
        }
    }
    return walkable;
}

bool AStarGrid::IsSwitch(Vec3 worldPoint) const {
    for (engine::Collider* c : engine::Physics::OverlapSphere(worldPoint, kCellProbeRadius))
        if (c->gameObject().CompareTag(Tag::SwitchRotator)) return true;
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
