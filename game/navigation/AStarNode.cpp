#include "game/navigation/AStarNode.h"

AStarNode::AStarNode(bool a_isWall, engine::Vec3 a_nodePos, std::int32_t a_gridX, std::int32_t a_gridY,
                     bool a_isSwitch)
    : gridX(a_gridX), gridY(a_gridY), isWall(a_isWall), isSwitch(a_isSwitch), nodePos(a_nodePos) {}
