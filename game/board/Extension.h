#pragma once
// Small helpers shared by the board code: editing a board row, and snapping
// positions and rotations back onto the grid after an animated move.
#include <string>
#include <string_view>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace Sokoban {

namespace Extension {

// str with its characters from index on overwritten by replace; a
// replacement that runs past the end lengthens the string. An index
// outside 0..length leaves str as it is.
std::string ReplaceAt(std::string_view str, int index, std::string_view replace);

// Each component to the nearest whole cell, halves to the even neighbour.
engine::Vec3 RoundPosition(engine::Vec3 position);
// Each Euler angle (degrees) to the nearest multiple of 90, halves to even:
// 135 gives 180, 225 gives 180, 45 gives 0.
engine::Vec3 RoundRotation(engine::Vec3 eulerDegrees);
// The same snap for a rotation, through its Euler angles.
engine::Quat RoundRotation(engine::Quat rotation);

}  // namespace Extension

}  // namespace Sokoban
