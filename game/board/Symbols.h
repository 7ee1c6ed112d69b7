#pragma once
// The one character per cell in which boards are written. End pipes list
// Right before Left and start pipes Left before Right, as the enumeration does.
#include <optional>
#include <string_view>

#include "game/board/TileTypes.h"

namespace Sokoban {

class Symbols {
public:
    Symbols() = delete;

    // Indexed by TileTypes.
    static constexpr std::string_view table = " $*=abcdABCDhv123456789_-";
    static_assert(table.size() == kTileTypeCount);

    static char Of(TileTypes type);
    // nullopt for a character that is not in the table.
    static std::optional<TileTypes> TypeOf(char symbol);
};

}  // namespace Sokoban
