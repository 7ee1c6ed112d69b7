#pragma once
// What one character of a board row stands for. The values are the indexes of
// the Symbols table and of the Levels templates, so their order is fixed.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Sokoban {

enum class TileTypes : std::int32_t {
    Empty = 0,
    Wall = 1,
    Ground = 2,
    Player = 3,
    P_StartUp = 4,
    P_StartDown = 5,
    P_StartLeft = 6,
    P_StartRight = 7,
    P_EndUp = 8,
    P_EndDown = 9,
    P_EndRight = 10,
    P_EndLeft = 11,
    P_Horizontal = 12,
    P_Vertical = 13,
    P_90DownRight = 14,
    P_90LeftDown = 15,
    P_90LeftUp = 16,
    P_90UpRight = 17,
    P_3WayDown = 18,
    P_3WayLeft = 19,
    P_3WayRight = 20,
    P_3WayUp = 21,
    P_4Way = 22,
    WallPlayer = 23,
    WallPipes = 24,
};

inline constexpr std::size_t kTileTypeCount = 25;

constexpr std::size_t ToIndex(TileTypes type) { return static_cast<std::size_t>(type); }

// The enumerator's own name ("P_StartUp"), for messages and template names;
// empty for a value outside the enumeration.
std::string_view TileTypeName(TileTypes type);

}  // namespace Sokoban
