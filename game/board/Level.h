#pragma once
// One authored board: a row of Symbols characters per line.
#include <cstdint>
#include <string>
#include <vector>

namespace Sokoban {

class Level {
public:
    std::int32_t sizeX = 0;
    std::int32_t sizeY = 0;
    std::vector<std::string> levelDef;
    bool foldout = false;  // editor display state only

    std::int32_t SizeX() const { return sizeX; }
    std::int32_t SizeY() const { return sizeY; }
    // The editor never shrinks a board below 4 by 4.
    void SetSizeX(std::int32_t value);
    void SetSizeY(std::int32_t value);

    static constexpr std::int32_t kMinimumSize = 4;
};

}  // namespace Sokoban
