#include "game/board/Level.h"

#include <algorithm>

namespace Sokoban {

void Level::SetSizeX(std::int32_t value) { sizeX = std::max(value, kMinimumSize); }

void Level::SetSizeY(std::int32_t value) { sizeY = std::max(value, kMinimumSize); }

}  // namespace Sokoban
