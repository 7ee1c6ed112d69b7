#pragma once
// How much two puzzles are one puzzle seen in a mirror: their boards' cells
// compared under the eight turns and mirrors of the square, and one
// solution found inside another under the same maps of its moves.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/content/LevelFile.h"

class PuzzleLikeness {
public:
    PuzzleLikeness() = delete;

    // A turn of the board by quarters clockwise, after a mirror left to right
    // when `mirrored`: the eight symmetries of the square.
    struct Symmetry {
        int quarters = 0;
        bool mirrored = false;
        std::string Name() const;  // "as it is", "mirrored, turned a quarter", ...
    };
    static std::array<Symmetry, 8> Symmetries();

    // A board as the likeness compares it: every cell a code for all that
    // stands there (wall or void, floor, hole, a pipe stop, fixed and movable
    // pipes by their open sides, magnets, shaped piece cells, switch plates,
    // the exit by its facing), cropped to the cells inside its outer walls.
    struct Board {
        int width = 0, height = 0;
        std::vector<std::uint64_t> cells;  // row * width + col; 64 bits on every platform
    };
    static Board BoardOf(const LevelFile::Data& level);
    // The same board turned or mirrored, its codes turned with it.
    static Board Turned(const LevelFile::Data& level, Symmetry symmetry);

    struct Agreement {
        int percent = 0;  // rounded down
        Symmetry symmetry;
    };
    // The best share of cells that agree, over the eight symmetries of `b`
    // and every placement of it on `a`: the cells where both boards hold the
    // same code, over the cells that either board covers.
    static Agreement Agree(const LevelFile::Data& a, const LevelFile::Data& b);

    // `moves` under a symmetry: each arrow turned as the board is.
    static std::string MapMoves(const std::string& moves, Symmetry symmetry);
    // The first symmetry under which `inner` stands unbroken in `outer`.
    static std::optional<Symmetry> Contains(const std::string& outer, const std::string& inner);
};
