#pragma once
// Reads a puzzle file (content/levels/*.json): the board rows as a
// Sokoban::Level plus the fittings one symbol cannot say (the exit, shaped
// pieces, magnets, blocks, switch groups). A file is either taken whole or
// refused with one message that names the file, the line or extra, and the
// problem; the board builder never sees half a level.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vec3.h"
#include "game/board/Board.h"
#include "game/board/Direction.h"
#include "game/board/Level.h"
#include "game/board/TileTypes.h"

class LevelFile {
public:
    LevelFile() = delete;

    // The largest puzzle we take (docs/LEVELS.md says why): a side of 24 cells
    // is still legible across a phone held upright, and such a board loads and
    // plays well inside a frame. Bigger files are refused before anything is
    // built.
    static constexpr int kMaxBoardSide = 24;
    static constexpr int kMaxPieces = 128;       // one-symbol and shaped pieces together
    static constexpr int kMaxPieceCells = 16;    // cells of one shaped piece
    static constexpr std::size_t kMaxFileBytes = 256u * 1024u;
    // Levels a cell may have: one up (-1) to one down into a hole (1).
    static constexpr int kHighestLevel = -1;
    static constexpr int kDeepestLevel = 1;

    // A cell of the board text: col from the left, row from the first line,
    // level its depth (0 the play plane, -1 one cell up, 1 dropped into a hole).
    struct Cell {
        int col = 0;
        int row = 0;
        int level = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    using Side = Sokoban::Side;

    // The fixed pipe or movable piece a board symbol stands for, by its open sides.
    struct SymbolPipe {
        enum class Kind { None, Start, End, Movable } kind = Kind::None;
        std::vector<Side> open;
    };
    static SymbolPipe PipeOf(Sokoban::TileTypes type);

    struct PieceCell {
        Cell at;
        std::vector<Side> open;
    };

    struct Piece {
        std::vector<PieceCell> cells;
        int origin = 0;  // index into cells of the cell the root stands on
        bool magnetic = false;
        bool isL = false;
        bool isS = false;
        bool trackTiles = false;
        std::vector<Cell> joints;  // each one of cells' positions
    };

    struct Exit {
        Cell at;
        Sokoban::Direction facing = Sokoban::Direction::Up;  // points into the board
    };

    // Teaching pictures (docs/LEVELS.md, "tutorial"): fingers pointing at a
    // push, volumes that answer the piece pushed onto their cell, the hint
    // pictures over the board and the two labels of the first move.
    struct Finger {
        Cell at;
        Sokoban::Direction points = Sokoban::Direction::Up;
        bool shown = false;  // from the start
    };
    struct HintVolume {
        Cell at;
        int finger = -1;     // index into fingers; -1: hides them all
        bool undo = false;   // a dead end that asks for an undo
        std::optional<engine::Vec3> rotation;  // the piece must arrive turned so
    };
    struct Tutorial {
        std::vector<Finger> fingers;
        std::vector<HintVolume> volumes;
        std::vector<std::string> pictures;
        bool labels = false;
    };
    // A figure beside the board that turns to the player in its row.
    struct Citizen {
        Cell at;
        std::string look;
        int enableNum = 0;
        int disableNum = 1 << 30;
    };

    struct Data {
        std::string name;
        Sokoban::Level level;  // sizeX by sizeY, one row of symbols per line
        Exit exit;
        std::vector<Piece> pieces;
        std::vector<Cell> magnetic;           // one-symbol pieces that are magnetic
        std::vector<Cell> blocks;             // "WallPipe" blocks
        std::vector<std::vector<Cell>> switches;  // each group's plates are partners
        bool final = false;
        // A move list that solves the puzzle, and the length of a shortest one.
        std::optional<std::string> solution;
        std::optional<int> par;
        std::optional<Tutorial> tutorial;
        std::vector<Citizen> citizens;

        int Width() const { return level.sizeX; }
        int Height() const { return level.sizeY; }
        // Empty for a cell outside the board.
        Sokoban::TileTypes TypeAt(int col, int row) const;
        engine::Vec3 ToWorld(Cell cell) const { return LevelFile::ToWorld(cell, Width(), Height()); }
    };

    struct Result {
        std::optional<Data> data;
        std::string error;  // set exactly when data is empty
        bool ok() const { return data.has_value(); }
    };

    // Messages name the file by the last part of path.
    static Result Load(const std::string& path);
    static Result Parse(std::string_view text, std::string_view nameForMessages);
    // The puzzle files in `folder`: every .json but the folder's index.json,
    // sorted; none when the folder cannot be read.
    static std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder);

    // The board centred on the world origin in whole cells:
    // x = col - floor(width / 2), y = floor(height / 2) - row, z = level.
    static engine::Vec3 ToWorld(Cell cell, int width, int height);
    // One cell towards an open side: top is +y, back is -z (out of the board).
    static engine::Vec3 SideVector(Side side) { return Sokoban::SideVector(side); }
};
