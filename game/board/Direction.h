#pragma once
// The four ways a player step or a push can go across the board.
#include <cstdint>

#include "engine/core/Vec3.h"

namespace Sokoban {

enum class Direction : std::int32_t {
    Left = 0,
    Right = 1,
    Up = 2,
    Down = 3,
};

// One cell in the board plane: Left (-1, 0, 0), Right (1, 0, 0), Up (0, 1, 0),
// Down (0, -1, 0).
engine::Vec3 ToVector(Direction direction);
Direction Opposite(Direction direction);

}  // namespace Sokoban
