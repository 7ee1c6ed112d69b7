#include "game/board/Symbols.h"

namespace Sokoban {

char Symbols::Of(TileTypes type) {
    const auto index = ToIndex(type);
    return index < table.size() ? table[index] : '\0';
}

std::optional<TileTypes> Symbols::TypeOf(char symbol) {
    const auto index = table.find(symbol);
    if (index == std::string_view::npos) return std::nullopt;
    return static_cast<TileTypes>(index);
}

}  // namespace Sokoban
