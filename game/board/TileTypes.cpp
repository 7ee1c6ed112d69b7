#include "game/board/TileTypes.h"

#include <array>

namespace Sokoban {

namespace {

constexpr std::array<std::string_view, kTileTypeCount> kNames = {
    "Empty",         "Wall",         "Ground",        "Player",       "P_StartUp",
    "P_StartDown",   "P_StartLeft",  "P_StartRight",  "P_EndUp",      "P_EndDown",
    "P_EndRight",    "P_EndLeft",    "P_Horizontal",  "P_Vertical",   "P_90DownRight",
    "P_90LeftDown",  "P_90LeftUp",   "P_90UpRight",   "P_3WayDown",   "P_3WayLeft",
    "P_3WayRight",   "P_3WayUp",     "P_4Way",        "WallPlayer",   "WallPipes",
};

}  // namespace

std::string_view TileTypeName(TileTypes type) {
    const auto index = static_cast<std::int64_t>(type);
    if (index < 0 || index >= static_cast<std::int64_t>(kTileTypeCount)) return {};
    return kNames[static_cast<std::size_t>(index)];
}

}  // namespace Sokoban
