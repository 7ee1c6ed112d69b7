#pragma once
// One moment of a puzzle board as the undo history keeps it: the player's
// position and facing, and every piece's local pose (and the local positions
// of cells that move within their piece). Taken from the current world's
// board, and shown again through the level's own undo, so a search can go
// back to any board it has seen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vec3.h"

namespace Sokoban {
class PlayerController;
}

class BoardSnapshot {
public:
    // The board of the current world; empty when no puzzle is built.
    static BoardSnapshot Take();

    // Makes this the only entry of the level's history and shows it through
    // the level's undo (which re-checks holes, magnets, water and the exit).
    // False when the board does not match (another puzzle, or none).
    bool Show() const;

    // What decides the rest of the puzzle: the player's cell and every piece's
    // cells and turn (not the facing). Equal boards give equal keys.
    std::string Key() const;

    // Pipe pieces of the current world's level with water in them now.
    static int WetPieces();

    // Where the current world's player and every pipe cell (fixed or movable)
    // stand now, in world units; what the measures call the cells a board
    // touches.
    static std::vector<engine::Vec3> CoveredCells();

    // The level's player in the current world, or null.
    static Sokoban::PlayerController* Player();

    bool empty() const { return values_.empty(); }
    engine::Vec3 player() const;
    friend bool operator==(const BoardSnapshot&, const BoardSnapshot&) = default;

private:
    // Player x y z and facing, then per piece: position, Euler angles, and
    // each moving cell's local position.
    std::vector<float> values_;
    std::vector<std::uint8_t> cellsPerPiece_;
};
