#pragma once
// The one character per cell in which boards are written. End pipes list
// Right before Left and start pipes Left before Right, as the enumeration does.
#include <optional>
#include <string_view>

#include "game/board/TileTypes.h"

namespace Sokoban {

namespace Symbols {

// Indexed by TileTypes.
inline constexpr std::string_view table = " $*=abcdABCDhv123456789_-";
static_assert(table.size() == kTileTypeCount);

char Of(TileTypes type);
// nullopt for a character that is not in the table.
std::optional<TileTypes> TypeOf(char symbol);

}  // namespace Symbols

}  // namespace Sokoban
