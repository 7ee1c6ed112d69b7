#pragma once
// One cell of the walk grid, as the search that built it saw the board.
#include <cstdint>
#include <memory>

#include "engine/core/Vec3.h"

class AStarNode {
public:
    AStarNode(bool a_isWall, engine::Vec3 a_nodePos, std::int32_t a_gridX, std::int32_t a_gridY, bool a_isSwitch);

    std::int32_t gridX = 0;
    std::int32_t gridY = 0;
    // True when the cell CAN be walked on (the name is older than the meaning).
    bool isWall = false;
    bool isSwitch = false;
    engine::Vec3 nodePos;
    // Where the search reached this node from. Weak: nodes of a dropped grid
    // must not keep each other alive.
    std::weak_ptr<AStarNode> parentNode;
    std::int32_t gCost = 0;
    std::int32_t hCost = 0;

    std::int32_t fCost() const { return gCost + hCost; }
};
