#pragma once
// The walk grid on "GridPath": one node per cell of the covered area,
// brought up to date before every search so it always shows the board as it
// stands after the last move. Its nodes are kept between searches; their
// cells are probed again only when a collider or the grid's own placement
// changed (after a move, only the cells under what moved), and
// every search starts from clean costs.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "game/board/Board.h"
#include "game/navigation/AStarNode.h"

class AStarGrid : public engine::Component {
public:
    using NodePtr = std::shared_ptr<AStarNode>;

    // The layers the walkability probe looks at: piece cells and walls (0)
    // and holes and switch plates (9) on a built board.
    engine::LayerMask wallMask = Sokoban::Mask::Walls;
    // Width and height of the covered area in world units; odd and centred
    // on the origin, so node centres fall on cell centres.
    engine::Vec2 gridWorldSize;
    float nodeRadius = 0.5f;

    // [x][y]; gridSizeX columns of gridSizeY nodes.
    std::vector<std::vector<NodePtr>> nodeArray;
    // The last search's walk: first step after the start up to the target.
    std::vector<NodePtr> finalPath;
    float nodeDiameter = 0.0f;
    std::int32_t gridSizeX = 0;
    std::int32_t gridSizeY = 0;

    void Start() override;

    void CreateGrid();
    // Node (x, y) is nodes()[x * gridSizeY + y]; the same nodes as nodeArray.
    const std::vector<AStarNode*>& nodes() const { return flat_; }
    bool IsWalkable(engine::Vec3 worldPoint) const;
    bool IsSwitch(engine::Vec3 worldPoint) const;
    // Measured from the world origin and clamped to the edge nodes; null only
    // when the grid covers nothing.
    NodePtr NodeFromWorldPosition(engine::Vec3 a_worldPosition) const;
    // Right, left, up, down, where they exist.
    std::vector<NodePtr> GetNeighbouringNodes(const AStarNode& a_Node) const;

private:
    void Measure();

    std::vector<AStarNode*> flat_;
    // What the probes saw when the nodes were last probed.
    bool probed_ = false;
    std::uint64_t seenPhysics_ = 0;
    engine::Vec3 seenBottomLeft_;
    float seenDiameter_ = 0;
};
