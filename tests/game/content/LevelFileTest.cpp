#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "game/content/LevelFile.h"

using engine::Vec3;
using Cell = LevelFile::Cell;
using Side = LevelFile::Side;
using Sokoban::Direction;
using Sokoban::TileTypes;

namespace {

// Walls round the edge, a start pipe, a hole, an end pipe, a one-cell piece,
// a WallPipes block, a floor cell and a gap in the bottom wall for the exit:
//   0123456
// 0 $$$$$$
// 1 $a=_A$
// 2 $**-h$
// 3 $$* $$
constexpr const char* kBoard = R"("board": ["$$$$$$", "$a=_A$", "$**-h$", "$$* $$"])";
// [2, 3] is the gap in the bottom wall. Facing up, the player ends on [2, 2], which therefore has
// to stay clear floor in each text that is meant to load.
constexpr const char* kExit = R"("exit": {"at": [2, 3], "facing": "up"})";

// Builds a complete level from the shared board and exit. The extras are raw JSON members without
// outer braces, for example "final": true, and are appended as they stand. That lets a caller add
// several at once, or write the same key twice to test the duplicate check.
std::string Small(const std::string& extras = "") {
    std::string text = std::string("{") + kBoard + ", " + kExit;
    if (!extras.empty()) text += ", " + extras;
    return text + "}";
}

// Takes the whole member, key included, so a row can also hand in an exit of the wrong type or
// with a repeated key.
std::string WithExit(const std::string& exit) { return std::string("{") + kBoard + ", " + exit + "}"; }

// The exit stays at [2, 3] facing up, so a replacement board that should get as far as the exit
// checks needs floor there. Boards refused for their shape, symbols or size need not have that
// cell at all.
std::string WithBoard(const std::string& board) { return "{" + board + ", " + kExit + "}"; }

TEST(LevelFile, TheDocumentedExampleLoadsWhole) {
    // The fixtures macro is joined to the path by the compiler, so it has to expand to a string
    // literal.
    const auto result = LevelFile::Load(SLUICE_FIXTURES_DIR "/levels/door-mat.json");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.error.empty());
    const LevelFile::Data& level = *result.data;

    EXPECT_EQ(level.name, "1-Door Mat");
    EXPECT_EQ(level.level.sizeX, 9);
    EXPECT_EQ(level.level.sizeY, 4);
    EXPECT_EQ(level.level.levelDef,
              (std::vector<std::string>{"$$$$$$$$$", "$a**h**A$", "$*******$", "$$$$*$$$$"}));
    EXPECT_FALSE(level.level.foldout);
    EXPECT_EQ(level.TypeAt(1, 1), TileTypes::P_StartUp);
    EXPECT_EQ(level.TypeAt(7, 1), TileTypes::P_EndUp);
    // The board has columns 0 to 8, so column 9 is off its edge; asking for it gives Empty rather
    // than a failure.
    EXPECT_EQ(level.TypeAt(9, 1), TileTypes::Empty);

    EXPECT_EQ(level.exit.at, (Cell{4, 3, 0}));
    EXPECT_EQ(level.exit.facing, Direction::Up);
    // On this 9 x 4 board column 4 becomes 4 - 4 = 0 and row 3 becomes 2 - 3 = -1, because rows
    // count downwards while world y grows upwards.
    EXPECT_EQ(level.ToWorld(level.exit.at), Vec3(0, -1, 0));

    ASSERT_EQ(level.pieces.size(), 1u);
    const LevelFile::Piece& piece = level.pieces[0];
    ASSERT_EQ(piece.cells.size(), 2u);
    EXPECT_EQ(piece.cells[0].at, (Cell{2, 2, 0}));
    EXPECT_EQ(piece.cells[0].open, (std::vector<Side>{Side::Left, Side::Top}));
    EXPECT_EQ(piece.cells[1].at, (Cell{3, 2, 0}));
    EXPECT_EQ(piece.cells[1].open, (std::vector<Side>{Side::Right}));
    // The origin is an index into the piece's cells, while the joints below are board cells.
    EXPECT_EQ(piece.origin, 0);
    EXPECT_TRUE(piece.magnetic);
    EXPECT_TRUE(piece.isL);
    EXPECT_FALSE(piece.isS);
    EXPECT_FALSE(piece.trackTiles);
    EXPECT_EQ(piece.joints, (std::vector<Cell>{{2, 2, 0}}));

    // A magnetic entry points at a one-symbol piece on the board, here the 'h' at [4, 1]. A shaped
    // piece carries its own magnetic flag instead, as checked above.
    EXPECT_EQ(level.magnetic, (std::vector<Cell>{{4, 1, 0}}));
    EXPECT_EQ(level.blocks, (std::vector<Cell>{{6, 2, 0}}));
    ASSERT_EQ(level.switches.size(), 1u);
    // Each switch is a group of plates, so one entry with two cells means one group, not two
    // switches.
    EXPECT_EQ(level.switches[0], (std::vector<Cell>{{1, 2, 0}, {7, 2, 0}}));
    EXPECT_FALSE(level.final);
}

TEST(LevelFile, OptionalExtrasTakeTheirDefaults) {
    // The name argument does two jobs: without a "name" in the text it supplies the level's name,
    // minus the .json ending, and in refusals it is the prefix of the message.
    const auto result = LevelFile::Parse(Small(), "2-Small.json");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.data->name, "2-Small");  // named after its file
    EXPECT_TRUE(result.data->pieces.empty());
    EXPECT_TRUE(result.data->magnetic.empty());
    EXPECT_TRUE(result.data->blocks.empty());
    EXPECT_TRUE(result.data->switches.empty());
    EXPECT_FALSE(result.data->final);

    // The first cell leaves out both its level, which then counts as 0, and its open sides. The
    // second sits directly above it at level -1, so the two touch and count as one piece. The
    // magnetic flag is left out as well, to show that it defaults to false.
    const auto piece = LevelFile::Parse(
        Small(R"("pieces": [{"cells": [{"at": [1, 2]}, {"at": [1, 2, -1], "open": ["back", "forward"]}],
                             "origin": 1, "shape": "S", "trackTiles": true}], "final": true)"),
        "t.json");
    ASSERT_TRUE(piece.ok()) << piece.error;
    const auto& p = piece.data->pieces[0];
    EXPECT_TRUE(p.cells[0].open.empty());
    // The vectors are compared in order, so the sides are expected as the text lists them.
    EXPECT_EQ(p.cells[1].open, (std::vector<Side>{Side::Back, Side::Forward}));
    EXPECT_EQ(p.origin, 1);
    EXPECT_TRUE(p.isS);
    EXPECT_FALSE(p.isL);
    EXPECT_TRUE(p.trackTiles);
    EXPECT_FALSE(p.magnetic);
    EXPECT_TRUE(piece.data->final);
}

TEST(LevelFile, BoardCellsMapToWholeWorldCellsAroundTheOrigin) {
    struct Row {
        Cell cell;
        int width, height;
        Vec3 world;
    };
    // The rows agree with x = col - width / 2, y = height / 2 - row and z = level, with halves
    // rounded down. An odd size centres exactly: [2, 2] on 5 x 5 is the origin. An even size
    // cannot, so 4 columns run from -2 to 1 and 4 rows from 2 down to -1. Rounding this way keeps
    // each cell on whole world units.
    const Row rows[] = {
        {{0, 0, 0}, 9, 4, {-4, 2, 0}},
        {{8, 3, 0}, 9, 4, {4, -1, 0}},
        {{4, 3, 1}, 9, 4, {0, -1, 1}},
        {{2, 1, -1}, 9, 4, {-2, 1, -1}},
        {{2, 2, 0}, 5, 5, {0, 0, 0}},
        {{0, 0, 0}, 4, 4, {-2, 2, 0}},
        {{3, 3, 0}, 4, 4, {1, -1, 0}},
    };
    for (const auto& row : rows) {
        // The size is passed in by hand here; the loaded level's own ToWorld, used in the example
        // test above, takes only a cell.
        EXPECT_EQ(LevelFile::ToWorld(row.cell, row.width, row.height), row.world)
            << row.cell.col << "," << row.cell.row << " on " << row.width << "x" << row.height;
    }
}

// The vectors share the axes of ToWorld. Top is +y, towards lower row numbers, and back is -z,
// which is the direction of level -1. So the back side of a cell at level 0 faces the cell raised
// above it, and forward faces the one in the hole below.
TEST(LevelFile, OpenSidesPointOneCellAway) {
    EXPECT_EQ(LevelFile::SideVector(Side::Left), Vec3(-1, 0, 0));
    EXPECT_EQ(LevelFile::SideVector(Side::Right), Vec3(1, 0, 0));
    EXPECT_EQ(LevelFile::SideVector(Side::Top), Vec3(0, 1, 0));
    EXPECT_EQ(LevelFile::SideVector(Side::Bottom), Vec3(0, -1, 0));
    EXPECT_EQ(LevelFile::SideVector(Side::Back), Vec3(0, 0, -1));
    EXPECT_EQ(LevelFile::SideVector(Side::Forward), Vec3(0, 0, 1));
}

// Things that may share a cell.
TEST(LevelFile, AcceptsWhatCanShareACell) {
    // Each entry is tried alone on the shared board, where [3, 1] is the hole, [4, 2] the 'h'
    // piece, [1, 1] the start pipe and [2, 1] the '=' floor. Several have a near twin in the
    // refusal table: a cell at [0, 2, -1] over the wall loads, while a cell at [0, 1] in the wall
    // does not, and a lone cell at [3, 1] is refused unless a block fills the hole.
    const char* accepted[] = {
        // a piece standing on a switch plate, and a plate under a one-symbol piece
        R"("pieces": [{"cells": [{"at": [1, 2]}]}], "switches": [[[1, 2], [4, 2]]])",
        // a raised cell over another piece, one over a wall
        R"("pieces": [{"cells": [{"at": [1, 2]}]}, {"cells": [{"at": [1, 2, -1]}, {"at": [0, 2, -1]}]}])",
        // a dropped cell and a block, each under a hole
        R"("pieces": [{"cells": [{"at": [3, 1, 1]}]}])",
        R"("blocks": [[3, 1, 1]])",
        // magnets on a movable piece and on a start pipe
        R"("magnetic": [[4, 2], [1, 1]])",
        // a block on the player's floor symbol
        R"("blocks": [[2, 1]])",
        // a cell hanging over a hole, held by its other cell on the floor
        R"("pieces": [{"cells": [{"at": [2, 1]}, {"at": [3, 1]}], "shape": "L", "joints": [[2, 1]]}])",
        // a cell over a hole that a block fills
        R"("pieces": [{"cells": [{"at": [3, 1]}]}], "blocks": [[3, 1, 1]])",
    };
    for (const char* extras : accepted) {
        const auto result = LevelFile::Parse(Small(extras), "t.json");
        EXPECT_TRUE(result.ok()) << extras << "\n" << result.error;
    }
}

// One row of a refusal table: an input and the complete error it must give. The text is JSON for
// Parse in the table below, but a file path in the test that goes through Load.
struct Refusal {
    std::string text;
    std::string message;
};

TEST(LevelFile, RefusesEachFaultWithOneMessage) {
    const Refusal rows[] = {
        // the file itself
        {"[1, 2]", "t.json: not a level: the file must hold one JSON object"},
        {Small(R"("decorations": [])"), "t.json: unknown extra 'decorations'"},
        {Small(R"("final": false, "final": true)"), "t.json: extra 'final' is given twice"},
        // The same words as an island map's, from the one reader.
        {Small(R"("par": 1e400)"), "t.json: not valid JSON: number overflow parsing '1e400'"},
        {WithExit(R"("exit": {"at": [2, 3], "at": [2, 3], "facing": "up"})"),
         "t.json: exit: key 'at' is given twice"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2], "open": [], "at": [1, 2]}]}])"),
         "t.json: pieces[0].cells[0]: key 'at' is given twice"},
        {Small(R"("name": "")"), "t.json: name: must be a non-empty string"},
        {Small(R"("final": 1)"), "t.json: final: must be true or false"},
        {Small(R"("solution": 7)"), "t.json: solution: must be a move list (a string)"},
        {Small(R"("solution": "LLx")"), "t.json: solution: bad step 'x' at position 3"},
        {Small(R"("par": 0)"), "t.json: par: must be a whole number of steps, 1 or more"},
        {Small(R"("par": "3")"), "t.json: par: must be a whole number of steps, 1 or more"},

        // the board
        {std::string("{") + kExit + "}", "t.json: board: missing; a level needs its rows of symbols"},
        {WithBoard(R"("board": "$$$$")"), "t.json: board: must be a list of rows (strings)"},
        {WithBoard(R"("board": [])"), "t.json: board: has no rows"},
        {WithBoard(R"("board": ["$$$$$$", 7])"), "t.json: board line 2: must be a string"},
        {WithBoard(R"("board": ["", ""])"), "t.json: board line 1: is empty"},
        {WithBoard(R"("board": ["$$$$$$", "$a*_A$", "$*h-$", "$$* $$"])"),
         "t.json: board line 3: 5 characters where line 1 has 6"},
        {WithBoard(R"("board": ["$$$$$$", "$a*_A$", "$*h-x$", "$$* $$"])"),
         "t.json: board line 3: unknown symbol 'x' at column 5"},
        // a character of several bytes is one column, and named as such
        {WithBoard(R"("board": ["$$$$$$", "$a*_A$", "$*hé$$", "$$* $$"])"),
         "t.json: board line 3: unknown symbol 'é' (U+00E9) at column 4"},
        {WithBoard(R"("board": ["$$$$$$", "$a*_A$", "$*h-\t$", "$$* $$"])"),
         "t.json: board line 3: unknown symbol '\\x09' at column 5"},

        // size: refused before the rest is read
        {WithBoard(R"("board": [")" + std::string(25, '*') + R"("])"),
         "t.json: board: has 25 columns; a board is at most 24 x 24 cells"},
        {WithBoard([] {
             std::string rows = R"("board": ["*")";
             for (int i = 1; i < 25; ++i) rows += R"(, "*")";
             return rows + "]";
         }()),
         "t.json: board: has 25 rows; a board is at most 24 x 24 cells"},
        {WithBoard(R"("board": [")" + std::string(24, 'h') + R"(", ")" + std::string(24, 'h') + R"(",
                     ")" + std::string(24, 'h') + R"(", ")" + std::string(24, 'h') + R"(",
                     ")" + std::string(24, 'h') + R"(", ")" + std::string(24, 'h') + R"("])"),
         "t.json: board: brings the pieces (one-symbol pipes and shaped pieces) to 144; a level has at most 128"},
        {Small(R"("pieces": [{"cells": [)" + [] {
                   std::string cells;
                   for (int i = 0; i < 17; ++i) cells += std::string(i ? ", " : "") + R"({"at": [1, 2]})";
                   return cells;
               }() + "]}]"),
         "t.json: pieces[0].cells: has 17 cells; a piece has at most 16"},

        // the exit
        {std::string("{") + kBoard + "}", "t.json: exit: missing; every level needs one"},
        {WithExit(R"("exit": [2, 3])"), "t.json: exit: must be an object with 'at' and 'facing'"},
        {WithExit(R"("exit": {"at": [2, 3], "facing": "up", "door": 1})"), "t.json: exit: unknown key 'door'"},
        {WithExit(R"("exit": {"facing": "up"})"), "t.json: exit.at: missing"},
        {WithExit(R"("exit": {"at": [2, 3]})"), "t.json: exit.facing: missing"},
        {WithExit(R"("exit": {"at": [2, 3], "facing": "north"})"),
         "t.json: exit.facing: must be \"up\", \"down\", \"left\" or \"right\""},
        {WithExit(R"("exit": {"at": [2, 4], "facing": "up"})"), "t.json: exit.at: [2, 4] is outside the 6 x 4 board"},
        {WithExit(R"("exit": {"at": [2, 3, 1], "facing": "up"})"),
         "t.json: exit: [2, 3, 1]: the exit stands on the play plane (level 0)"},
        {WithExit(R"("exit": {"at": [0, 3], "facing": "up"})"),
         "t.json: exit: [0, 3] is a wall ('$'); the exit needs floor ('*' or '=')"},
        {WithExit(R"("exit": {"at": [2, 3], "facing": "down"})"),
         "t.json: exit: facing 'down' from [2, 3] points off the board"},
        {WithExit(R"("exit": {"at": [2, 3], "facing": "left"})"),
         "t.json: exit: facing 'left' from [2, 3] leads into a wall ('$')"},
        {WithExit(R"("exit": {"at": [2, 3], "facing": "right"})"),
         "t.json: exit: facing 'right' from [2, 3] leads into the void (' ')"},
        {WithExit(R"("exit": {"at": [1, 2], "facing": "right"})"),
         "t.json: exit: [1, 2] is not on the board's edge: the cell behind it, [0, 2], is a wall ('$')"},
        {WithExit(R"("exit": {"at": [1, 2], "facing": "up"})"),
         "t.json: exit: [1, 2] is not on the board's edge: the cell behind it, [1, 3], is a wall ('$')"},

        // cells
        {Small(R"("pieces": [{"cells": [{"at": [1.5, 2]}]}])"),
         "t.json: pieces[0].cells[0].at: must be [col, row] or [col, row, level] in whole numbers"},
        {Small(R"("pieces": [{"cells": [{"at": [1]}]}])"),
         "t.json: pieces[0].cells[0].at: must be [col, row] or [col, row, level] in whole numbers"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2, 0, 0]}]}])"),
         "t.json: pieces[0].cells[0].at: must be [col, row] or [col, row, level] in whole numbers"},
        {Small(R"("blocks": [[1, "2"]])"),
         "t.json: blocks[0]: must be [col, row] or [col, row, level] in whole numbers"},
        {Small(R"("blocks": [[1, 99999999999]])"),
         "t.json: blocks[0]: must be [col, row] or [col, row, level] in whole numbers"},
        {Small(R"("pieces": [{"cells": [{"at": [6, 2]}]}])"),
         "t.json: pieces[0].cells[0].at: [6, 2] is outside the 6 x 4 board"},
        {Small(R"("magnetic": [[-1, 2]])"), "t.json: magnetic[0]: [-1, 2] is outside the 6 x 4 board"},
        {Small(R"("blocks": {"at": [1, 2]})"), "t.json: blocks: must be a list of cells"},

        // pieces
        {Small(R"("pieces": {})"), "t.json: pieces: must be a list"},
        {Small(R"("pieces": [[1, 2]])"), "t.json: pieces[0]: must be an object"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}], "colour": "red"}])"),
         "t.json: pieces[0]: unknown key 'colour'"},
        {Small(R"("pieces": [{"origin": 0}])"), "t.json: pieces[0].cells: missing"},
        {Small(R"("pieces": [{"cells": []}])"), "t.json: pieces[0].cells: must be a non-empty list"},
        {Small(R"("pieces": [{"cells": [[1, 2]]}])"),
         "t.json: pieces[0].cells[0]: must be an object with 'at' and 'open'"},
        {Small(R"("pieces": [{"cells": [{"open": ["left"]}]}])"), "t.json: pieces[0].cells[0].at: missing"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2], "open": ["up"]}]}])"),
         "t.json: pieces[0].cells[0].open: unknown side \"up\" (left, right, top, bottom, back or forward)"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2], "open": "left"}]}])"),
         "t.json: pieces[0].cells[0].open: must be a list of sides"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2], "open": ["left", "top", "left"]}]}])"),
         "t.json: pieces[0].cells[0].open: side \"left\" is given twice"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}], "origin": 1}])"),
         "t.json: pieces[0].origin: must be the index of one of its 1 cells"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}], "origin": -1}])"),
         "t.json: pieces[0].origin: must be the index of one of its 1 cells"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}], "shape": "T"}])"),
         "t.json: pieces[0].shape: must be \"L\" or \"S\""},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}], "magnetic": "yes"}])"),
         "t.json: pieces[0].magnetic: must be true or false"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}], "trackTiles": 1}])"),
         "t.json: pieces[0].trackTiles: must be true or false"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}], "joints": [[4, 2]]}])"),
         "t.json: pieces[0].joints[0]: [4, 2] is not a cell of this piece"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}, {"at": [1, 2, -1]}], "joints": [[1, 2, -1], [1, 2, 1]]}])"),
         "t.json: pieces[0].joints[1]: [1, 2, 1] is not a cell of this piece"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}], "joints": [[1, 2], [1, 2, 0]]}])"),
         "t.json: pieces[0].joints[1]: [1, 2] is listed twice"},

        // what a piece cell stands on, and two things in one cell
        {Small(R"("pieces": [{"cells": [{"at": [0, 1]}]}])"),
         "t.json: pieces[0].cells[0]: [0, 1] is a wall ('$'); a piece cell needs floor ('*' or '=') under it"},
        {Small(R"("pieces": [{"cells": [{"at": [4, 2]}]}])"),
         "t.json: pieces[0].cells[0]: [4, 2] is a pipe piece ('h'); a piece cell needs floor ('*' or '=') under it"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 1]}]}])"),
         "t.json: pieces[0].cells[0]: [1, 1] is a start pipe ('a'); a piece cell needs floor ('*' or '=') under it"},
        // over an empty hole with nothing of its own to hold it, a piece would fall at once
        {Small(R"("pieces": [{"cells": [{"at": [3, 1]}]}])"),
         "t.json: pieces[0]: hangs over holes with nothing holding it up, so it would fall at once; give one of "
         "its cells floor, or something solid under it"},
        {Small(R"("pieces": [{"cells": [{"at": [3, 1]}, {"at": [3, 1, -1]}]}])"),
         "t.json: pieces[0]: hangs over holes with nothing holding it up, so it would fall at once; give one of "
         "its cells floor, or something solid under it"},
        {Small(R"("pieces": [{"cells": [{"at": [3, 2]}]}])"),
         "t.json: pieces[0].cells[0]: [3, 2] is a WallPipes block ('-'); a piece cell needs floor ('*' or '=') under it"},
        {Small(R"("pieces": [{"cells": [{"at": [3, 3]}]}])"),
         "t.json: pieces[0].cells[0]: [3, 3] is the void (' '); a piece cell needs floor ('*' or '=') under it"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2, 1]}]}])"),
         "t.json: pieces[0].cells[0]: [1, 2, 1] is under floor ('*'); only a hole ('_') has room below the play plane"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2, -50]}]}])"),
         "t.json: pieces[0].cells[0]: [1, 2, -50] floats above the board; the highest level is -1, one cell up"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}, {"at": [2, 1, -1]}]}])"),
         "t.json: pieces[0].cells[1]: [2, 1, -1] does not touch the rest of its piece; a piece's cells are neighbours"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}, {"at": [1, 2, -1]}, {"at": [2, 1]}]}])"),
         "t.json: pieces[0].cells[2]: [2, 1] does not touch the rest of its piece; a piece's cells are neighbours"},
        {Small(R"("pieces": [{"cells": [{"at": [3, 1, 2]}]}])"),
         "t.json: pieces[0].cells[0]: [3, 1, 2] lies below the board; the deepest level is 1, in a hole"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}, {"at": [1, 2]}]}])"),
         "t.json: pieces[0].cells[1]: [1, 2] is already taken by pieces[0].cells[0]"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2, -1]}]}, {"cells": [{"at": [1, 2, -1]}]}])"),
         "t.json: pieces[1].cells[0]: [1, 2, -1] is already taken by pieces[0].cells[0]"},
        {Small(R"("pieces": [{"cells": [{"at": [2, 3]}]}])"),
         "t.json: pieces[0].cells[0]: [2, 3] is already taken by the exit"},

        // the player's way in: five void cells out, the exit, one clear cell in
        {Small(R"("pieces": [{"cells": [{"at": [2, 2]}]}])"),
         "t.json: pieces[0].cells[0]: [2, 2] is in the way of the player walking in through the exit"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}, {"at": [1, 2, -1]}, {"at": [2, 2, -1]}]}])"),
         "t.json: pieces[0].cells[2]: [2, 2, -1] is in the way of the player walking in through the exit"},
        {Small(R"("blocks": [[2, 2]])"), "t.json: blocks[0]: [2, 2] is in the way of the player walking in through the exit"},
        {WithBoard(R"("board": ["$$$$$$", "$a=_A$", "$*h-h$", "$$* $$"])"),
         "t.json: exit: the player walks in and stops on [2, 2], which is a pipe piece ('h'); that cell needs to be "
         "clear floor"},
        {R"({"board": ["$$$$$", "$a*A$", "$***$", "$$*$$", " $ $ ", "  *  "], "exit": {"at": [2, 3], "facing": "up"}})",
         "t.json: exit: [2, 5] is floor ('*'), in the way of the player walking in; the five cells behind the exit "
         "are void"},

        // magnets
        {Small(R"("magnetic": [[1, 2]])"), "t.json: magnetic[0]: [1, 2] is floor ('*'), not a one-symbol piece"},
        {Small(R"("magnetic": [[4, 2, 1]])"),
         "t.json: magnetic[0]: [4, 2, 1]: one-symbol pieces stand on the play plane (level 0)"},
        {Small(R"("magnetic": [[4, 2], [4, 2]])"), "t.json: magnetic[1]: [4, 2] is listed twice"},

        // blocks
        {Small(R"("blocks": [[0, 0]])"),
         "t.json: blocks[0]: [0, 0] is a wall ('$'); a block needs floor ('*' or '=') under it"},
        {Small(R"("blocks": [[4, 2, 0]])"),
         "t.json: blocks[0]: [4, 2] is a pipe piece ('h'); a block needs floor ('*' or '=') under it"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2]}]}], "blocks": [[1, 2]])"),
         "t.json: blocks[0]: [1, 2] is already taken by pieces[0].cells[0]"},
        {Small(R"("pieces": [{"cells": [{"at": [3, 1, 1]}]}], "blocks": [[3, 1, 1]])"),
         "t.json: blocks[0]: [3, 1, 1] is already taken by pieces[0].cells[0]"},
        {Small(R"("blocks": [[2, 3]])"), "t.json: blocks[0]: [2, 3] is already taken by the exit"},

        // switch plates
        {Small(R"("switches": [[1, 2]])"),
         "t.json: switches[0][0]: must be [col, row] or [col, row, level] in whole numbers"},
        {Small(R"("switches": {})"), "t.json: switches: must be a list of groups of plates"},
        {Small(R"("switches": [[]])"), "t.json: switches[0]: a group needs at least one plate"},
        {Small(R"("switches": [[[1, 2], [0, 2]]])"),
         "t.json: switches[0][1]: [0, 2] is a wall ('$'); a switch plate needs floor ('*' or '='), with or "
         "without a movable piece on it"},
        {Small(R"("switches": [[[3, 1]]])"),
         "t.json: switches[0][0]: [3, 1] is a hole ('_'); a switch plate needs floor ('*' or '='), with or "
         "without a movable piece on it"},
        {Small(R"("switches": [[[4, 1]]])"),
         "t.json: switches[0][0]: [4, 1] is an end pipe ('A'); a switch plate needs floor ('*' or '='), with or "
         "without a movable piece on it"},
        {Small(R"("switches": [[[1, 2, -1]]])"),
         "t.json: switches[0][0]: [1, 2, -1]: a switch plate lies on the play plane (level 0)"},
        {Small(R"("switches": [[[2, 3]]])"), "t.json: switches[0][0]: [2, 3] is already taken by the exit"},
        {Small(R"("blocks": [[1, 2]], "switches": [[[1, 2]]])"),
         "t.json: switches[0][0]: [1, 2] is already taken by blocks[0]"},
        {Small(R"("switches": [[[1, 2]], [[2, 1], [1, 2]]])"),
         "t.json: switches[1][1]: [1, 2] is already taken by switches[0][0]"},
    };
    for (const auto& row : rows) {
        const auto result = LevelFile::Parse(row.text, "t.json");
        EXPECT_FALSE(result.ok()) << row.text;
        EXPECT_EQ(result.error, row.message) << row.text;
    }
}

// What a file brings may be deep or long; the refusal stays one short line
// (a value quoted whole once ran out of stack, or filled 120 KB).
TEST(LevelFile, DeepOrLongValuesAreRefusedInOneShortLine) {
    const std::string deep = std::string(120000, '[') + std::string(120000, ']');
    std::string wide = "[1";
    for (int i = 0; i < 30000; ++i) wide += ", 1";
    wide += "]";
    const std::string longText = "\"" + std::string(60000, 'x') + "\"";
    struct Case {
        std::string text;
        std::string starts;  // the message's beginning
    } cases[] = {
        {Small(R"("pieces": [{"cells": [{"at": [1, 2], "open": )" + deep + "}]}]"),
         "t.json: pieces[0].cells[0].open[0][0][0]"},
        {Small(R"("tutorial": {"pictures": )" + deep + "}"), "t.json: tutorial.pictures[0]"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2], "open": [)" + wide + "]}]}]"),
         "t.json: pieces[0].cells[0].open: unknown side [...] (left"},
        {Small(R"("pieces": [{"cells": [{"at": [1, 2], "open": [)" + longText + "]}]}]"),
         "t.json: pieces[0].cells[0].open: unknown side \"xxxxxxxx"},
        {Small(R"("tutorial": {"pictures": [)" + longText + "]}"), "t.json: tutorial.pictures: \"xxxxx"},
        {Small(R"("tutorial": {"pictures": [{"a": 1}]})"), "t.json: tutorial.pictures: {...} is not \"push\""},
        {Small(longText + ": 1"), "t.json: unknown extra 'xxxxx"},
    };
    for (const Case& c : cases) {
        const auto result = LevelFile::Parse(c.text, "t.json");
        SCOPED_TRACE(c.starts);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error.substr(0, c.starts.size()), c.starts);
        EXPECT_LE(result.error.size(), 400u);
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
    // Nesting as deep as the limit, and not deeper, is only a wrong value.
    const auto nested = [](int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); };
    EXPECT_EQ(LevelFile::Parse(Small(R"("tutorial": {"pictures": )" + nested(30) + "}"), "t.json").error,
              "t.json: tutorial.pictures: [...] is not \"push\", \"water\", \"undo\", \"walk\", \"held\", \"tip\", \"stop\", \"tee\" or \"stack\"");
    EXPECT_EQ(LevelFile::Parse(Small(R"("tutorial": {"pictures": )" + nested(31) + "}"), "t.json").error.substr(0, 52),
              "t.json: tutorial.pictures[0][0][0][0][0][0][0][0][0]");
}

TEST(LevelFile, BrokenJsonNamesTheLineAndColumn) {
    const auto result = LevelFile::Parse("{\n  \"board\": [\"$$\",\n  \"final\": true\n}", "3-Broken.json");
    ASSERT_FALSE(result.ok());
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix. The detail after it is left open.
    EXPECT_EQ(result.error.rfind("3-Broken.json: line 3, column 10: not valid JSON: ", 0), 0u) << result.error;

    // Three other ways to be unreadable: no text at all, a byte that is never valid in UTF-8, and
    // extra text after a complete object. The last one matters because the object alone would
    // parse. Only the kind of error is checked here, not its position.
    for (const char* text : {"", "{\"board\": [\"$\xff\"]}", "{} trailing"}) {
        const auto bad = LevelFile::Parse(text, "t.json");
        EXPECT_FALSE(bad.ok());
        EXPECT_NE(bad.error.find("not valid JSON"), std::string::npos) << bad.error;
    }
}

// Sets up one path for each way a file can fail before its text is parsed, then expects Load to
// name the file without its folder.
TEST(LevelFile, AFileThatCannotBeReadIsRefusedByName) {
    const std::string folder = SLUICE_TEST_TMP_DIR "/level-files";
    // Clears what an earlier run left behind; mkfifo fails if the path already exists, and that
    // would end the test.
    std::filesystem::remove_all(folder);
    // Makes the working folder and, inside it, a folder whose name ends in .json, so the name
    // alone cannot pass for a puzzle file.
    std::filesystem::create_directories(folder + "/folder.json");
    // One byte over the limit: 256 x 1024 + 1 = 262145, the number the message must show. The
    // stream is a temporary that closes at the end of this statement, so the full size is on disk
    // before Load looks at it.
    std::ofstream(folder + "/huge.json") << std::string(LevelFile::kMaxFileBytes + 1, ' ');
#ifndef __EMSCRIPTEN__
    ASSERT_EQ(::mkfifo((folder + "/fifo.json").c_str(), 0600), 0);
#endif
    const Refusal rows[] = {
        {SLUICE_FIXTURES_DIR "/levels/no such level.json", "no such level.json: no such file"},
        {folder + "/folder.json", "folder.json: not a regular file"},
        {folder + "/huge.json", "huge.json: 262145 bytes; a puzzle file is at most 256 KiB"},
#ifndef __EMSCRIPTEN__
        // never opened for reading, so nothing waits for a writer
        {folder + "/fifo.json", "fifo.json: not a regular file"},
#endif
    };
    for (const auto& row : rows) {
        // If Load opened the pipe for reading, this call could block with no writer at the other
        // end, and the test would hang rather than fail.
        const auto result = LevelFile::Load(row.text);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, row.message);
    }
}

}  // namespace

namespace {

// Whether a board can be solved is the solver's question, not the loader's:
// no start pipe, or no end pipe, is a legal file.
TEST(LevelFile, BoardsWithoutStartOrEndPipesLoad) {
    // The first board has an end pipe and no start, and the last has neither, only walls and
    // floor. All three keep [2, 3] and [2, 2] as clear floor, so the exit checks pass and the
    // pipes are the only thing in question.
    for (const char* board : {R"(["$$$$$", "$*A*$", "$***$", "$$*$$"])", R"(["$$$$$", "$d**$", "$***$", "$$*$$"])",
                              R"(["$$$$$", "$***$", "$***$", "$$*$$"])"}) {
        // Each board is a bare JSON list pasted in as the value of "board", unlike the argument of
        // WithBoard, which brings its own key.
        const auto result = LevelFile::Parse(std::string(R"({"board": )") + board +
                                                 R"(, "exit": {"at": [2, 3], "facing": "up"}})",
                                             "t.json");
        EXPECT_TRUE(result.ok()) << board << ": " << result.error;
    }
}

}  // namespace
