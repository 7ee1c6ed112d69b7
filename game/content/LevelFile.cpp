/*
 * Reads a puzzle level from JSON text into LevelFile::Data, or returns one short message naming
 * the first problem and its place. Load checks the file and passes its text to Parse, which works
 * in two passes: DocumentBuilder turns the text into a JSON tree, refusing repeated keys and deep
 * nesting, and Reader then checks the tree and fills Data. Reader's steps share the board, the
 * piece count and a map of taken cells, so they must run in their fixed order. A step that fails
 * stores its message and returns false, which ends the reading.
 */
#include "game/content/LevelFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <map>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/PrintableText.h"
#include "engine/core/Utf8.h"
#include "engine/storage/FileIO.h"
#include "game/board/Board.h"
#include "game/content/JsonValues.h"
#include "game/content/LevelStory.h"
#include "game/board/Symbols.h"
#include "game/moves/MoveList.h"

using Sokoban::TileTypes;
using json = nlohmann::json;

namespace {

// Two lower-case digits, high half first: byte 0xc3 gives "c3".
std::string Hex(unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[byte >> 4], kDigits[byte & 0xf]};
}

// Builds the document through the SAX interface so that nothing throws (the
// web build has no exception catching) and so that a key given twice, which a
// plain parse would silently resolve to its last value, can be refused.
class DocumentBuilder {
public:
    // Complete only when the parse has returned true; after a refusal it holds whatever was built
    // up to that point.
    json root;
    std::string error;  // first problem found, without the file name

    // The parser stops as soon as a handler returns false. Plain values cannot be refused here, so
    // these handlers return true through Place.
    bool null() { return Place(json(nullptr)); }
    bool boolean(bool value) { return Place(json(value)); }
    bool number_integer(json::number_integer_t value) { return Place(json(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Place(json(value)); }
    bool number_float(json::number_float_t value, const std::string&) { return Place(json(value)); }
    // The SAX interface lets a handler move the parser's string away, which saves a copy of each
    // text.
    bool string(std::string& value) { return Place(json(std::move(value))); }
    bool binary(json::binary_t& value) { return Place(json(std::move(value))); }

    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Runs before the key's value arrives. Slot creates an entry for every earlier key, so
    // contains finds a repeat. A key event comes only inside an open object, so the stack is not
    // empty here.
    bool key(std::string& name) {
        if (stack_.back()->contains(name)) {
            // With one container open the key belongs to the file's own object, whose path is
            // empty, so that case gets its own wording. Deeper down the message reads like "exit:
            // key 'at' is given twice".
            error = stack_.size() == 1 ? "extra '" + name + "' is given twice"
                                       : Path() + ": key '" + name + "' is given twice";
            return false;
        }
        // Has to last until the value arrives. A nested object overwrites it with its own keys,
        // but by then Slot has already used it.
        pendingKey_ = name;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
        std::string text;
        for (const char c : std::string_view(problem.what())) {
            // The parser quotes the bytes it choked on; keep messages printable.
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7f) text += c;
            else text += "\\x" + Hex(byte);
        }
        // Skipping three characters from here drops "at " and keeps "line ...". If the expected
        // pattern is missing, the parser's whole text is used.
        const auto at = text.find("at line ");
        const auto colon = at == std::string::npos ? std::string::npos : text.find(": ", at);
        if (colon == std::string::npos) error = "not valid JSON: " + text;
        else error = text.substr(at + 3, colon - at - 3) + ": not valid JSON: " + text.substr(colon + 2);
        return false;
    }

private:
    // The containers still open, outermost first, as pointers into root. They stay valid because
    // only the innermost container gets new entries: growing a list may move its elements, but
    // those are closed by then and no longer on the stack.
    std::vector<json*> stack_;
    // Runs in step with stack_: labels_[i] is how a message names stack_[i]. The outermost label
    // is empty.
    std::vector<std::string> labels_;
    // The key read last, waiting for its value.
    std::string pendingKey_;

    // Joins the labels of the open containers: "", ".pieces", "[0]" and ".cells" give
    // "pieces[0].cells". The leading dot goes, and the outermost container yields an empty path.
    std::string Path() const {
        std::string path;
        for (std::size_t i = 1; i < labels_.size(); ++i) path += labels_[i];
        if (!path.empty() && path[0] == '.') path.erase(0, 1);
        return path;
    }

    // Where the next value goes and how a message names it.
    std::pair<json*, std::string> Slot() {
        if (stack_.empty()) return {&root, ""};
        json& parent = *stack_.back();
        if (parent.is_array()) {
            // The size before the push is the index of the new element, so the first one is
            // labelled "[0]". The null pushed next is a placeholder for the caller to overwrite.
            const std::string label = "[" + std::to_string(parent.size()) + "]";
            parent.push_back(nullptr);
            return {&parent.back(), label};
        }
        // Indexing with a new key inserts it with a null value; that entry is what key() later
        // finds when the name comes again.
        return {&parent[pendingKey_], "." + pendingKey_};
    }

    bool Place(json value) {
        *Slot().first = std::move(value);
        return true;
    }

    bool Open(json container) {
        // Tested before anything is added, so kDeepest containers may be open at once and the next
        // one is refused.
        if (stack_.size() >= JsonValues::kDeepest) {
            const std::string path = Path();
            error = (path.empty() ? "" : path + ": ") + "lists and objects nested more than " +
                    std::to_string(JsonValues::kDeepest) + " deep";
            return false;
        }
        auto [slot, label] = Slot();
        *slot = std::move(container);
        stack_.push_back(slot);
        labels_.push_back(std::move(label));
        return true;
    }

    // The parser reports an end only for a container it has opened, so there is an entry to pop.
    // Both stacks must shrink together or the labels would no longer match.
    bool Close() {
        stack_.pop_back();
        labels_.pop_back();
        return true;
    }
};

// Writes a cell the way a file does, leaving out level 0: [3, 2] on the play plane and [3, 2, 1]
// in a hole.
std::string CellText(const LevelFile::Cell& cell) {
    std::string text = "[" + std::to_string(cell.col) + ", " + std::to_string(cell.row);
    if (cell.level != 0) text += ", " + std::to_string(cell.level);
    return text + "]";
}

// A character as a message shows it: printable ASCII as itself, other
// characters by their code point as well, bytes that are not UTF-8 in hex.
std::string CharacterText(const std::string& bytes, std::uint32_t code) {
    if (bytes.size() == 1) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        if (byte >= 0x20 && byte < 0x7f) return std::string("'") + bytes + "'";
        return "'\\x" + Hex(byte) + "'";
    }
    // Room for "U+", the eight hex digits a 32-bit code can need and the closing zero, eleven in
    // all. An accented e is shown as itself, followed by (U+00E9).
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
    return "'" + bytes + "' (" + number + ")";
}

// The one-byte form of the rule above, for a symbol taken from the symbol table.
std::string SymbolText(char symbol) {
    const auto byte = static_cast<unsigned char>(symbol);
    if (byte >= 0x20 && byte < 0x7f) return std::string("'") + symbol + "'";
    return "'\\x" + Hex(byte) + "'";
}

// The player's starting cell counts as floor too: the two symbols the messages name are '*' and
// '='.
bool IsFloor(TileTypes type) { return type == TileTypes::Ground || type == TileTypes::Player; }

// Works by the order of the enumerators: all start and end pipes must stay in one run from
// P_StartUp to P_EndLeft, with nothing else between them.
bool IsFixedPipe(TileTypes type) {
    return type >= TileTypes::P_StartUp && type <= TileTypes::P_EndLeft;
}

// Also tied to the enumerator order, from P_Horizontal to P_4Way. A new movable piece has to be
// declared inside this run to be counted and accepted as one.
bool IsMovablePiece(TileTypes type) {
    return type >= TileTypes::P_Horizontal && type <= TileTypes::P_4Way;
}

// Names a cell's content for a message, together with its symbol: a hole comes out as "a hole
// ('_')". The start and end pipes are told apart by their own parts of the fixed pipe run, and
// whatever no test matches is called a WallPipes block.
std::string Describe(TileTypes type) {
    std::string what;
    if (type == TileTypes::Empty) what = "the void";
    else if (type == TileTypes::Wall) what = "a wall";
    else if (IsFloor(type)) what = "floor";
    else if (type >= TileTypes::P_StartUp && type <= TileTypes::P_StartRight) what = "a start pipe";
    else if (type >= TileTypes::P_EndUp && type <= TileTypes::P_EndLeft) what = "an end pipe";
    else if (IsMovablePiece(type)) what = "a pipe piece";
    else if (type == TileTypes::WallPlayer) what = "a hole";
    else what = "a WallPipes block";
    return what + " (" + SymbolText(Sokoban::Symbols::Of(type)) + ")";
}

struct SideName {
    std::string_view word;
    LevelFile::Side side;
};
// The words a file may use for a piece cell's open sides. They are compared exactly, so "Left" is
// not accepted.
constexpr SideName kSides[] = {
    {"left", LevelFile::Side::Left},     {"right", LevelFile::Side::Right},
    {"top", LevelFile::Side::Top},       {"bottom", LevelFile::Side::Bottom},
    {"back", LevelFile::Side::Back},     {"forward", LevelFile::Side::Forward},
};

struct FacingName {
    std::string_view word;
    Sokoban::Direction direction;
};
constexpr FacingName kFacings[] = {
    {"left", Sokoban::Direction::Left},
    {"right", Sokoban::Direction::Right},
    {"up", Sokoban::Direction::Up},
    {"down", Sokoban::Direction::Down},
};

// One step in board text terms: up is the previous row.
std::pair<int, int> BoardStep(Sokoban::Direction direction) {
    // The result is a change of column and row. Rows are counted from the top, so Up is {0, -1}. A
    // value outside the four cases gives no step.
    switch (direction) {
        case Sokoban::Direction::Left: return {-1, 0};
        case Sokoban::Direction::Right: return {1, 0};
        case Sokoban::Direction::Up: return {0, -1};
        case Sokoban::Direction::Down: return {0, 1};
    }
    return {0, 0};
}

// What has been placed where, so that two things in one cell are caught
// whichever extra comes second.
enum class Owner { Exit, Piece, Block };

// Checks one JSON tree and fills one Data. The piece count and the maps are not reset by Read, so
// each file needs a new Reader.
class Reader {
public:
    std::string error;
    // Must be set before Read, which copies it into the level when the file has no "name".
    std::string defaultName;  // when the file gives no name

    bool Read(const json& root, LevelFile::Data& data) {
        // Comes first because the lookups by key that follow need an object.
        if (!root.is_object()) return Fail("", "not a level: the file must hold one JSON object");
        std::string unknown;
        // A misspelt optional key would otherwise go unnoticed and leave its default in force.
        if (!OnlyKeys(root, {"name", "board", "exit", "pieces", "magnetic", "blocks", "switches", "final",
                                 "solution", "par", "tutorial", "citizens"},
                      unknown))
            return Fail("", "unknown extra '" + unknown + "'");
        // The steps write straight into the caller's Data, so after a refusal it may be half
        // filled; Parse then drops it.
        data_ = &data;
        // The chain stops at the first failure. The board comes first because the other steps look
        // up cells, and the exit claims its cell before pieces and blocks do. WalkInClear and
        // ReadSwitches need the claims of both pieces and blocks, and CheckHangingPieces needs
        // both lists complete. LevelStory's own message goes through Fail to turn its result into
        // false.
        return ReadBoard(root) && ReadName(root) && ReadExit(root) && ReadPieces(root) &&
               ReadMagnetic(root) && ReadBlocks(root) && WalkInClear() && ReadSwitches(root) && ReadFinal(root) &&
               ReadSolution(root) && CheckHangingPieces() &&
               (LevelStory::Read(root, data, error) || Fail("", error));
    }

private:
    LevelFile::Data* data_ = nullptr;
    // Counts one-symbol pipes and shaped pieces together; the limit is on their sum.
    int pieces_ = 0;
    // Cells filled so far by column, row and level. The value holds who claimed the cell and the
    // name a message uses for it, such as "pieces[0].cells[1]".
    std::map<std::tuple<int, int, int>, std::pair<Owner, std::string>> taken_;
    // Plates are kept apart from taken_, by column and row alone, because a piece may stand on
    // one.
    std::map<std::pair<int, int>, std::string> plates_;

    // Returns false every time, so a check can store its message and leave in one statement.
    bool Fail(const std::string& where, const std::string& problem) {
        error = where.empty() ? problem : where + ": " + problem;
        return false;
    }

    int Width() const { return data_->Width(); }
    int Height() const { return data_->Height(); }
    // Column and row only; a cell's level is judged by whoever uses the cell. Needs the board to
    // have been read.
    bool OnBoard(int col, int row) const { return col >= 0 && row >= 0 && col < Width() && row < Height(); }
    TileTypes TypeAt(int col, int row) const { return data_->TypeAt(col, row); }

    bool ReadBoard(const json& root) {
        const auto it = root.find("board");
        if (it == root.end()) return Fail("board", "missing; a level needs its rows of symbols");
        if (!it->is_array()) return Fail("board", "must be a list of rows (strings)");
        if (it->empty()) return Fail("board", "has no rows");
        // Refused before the rows are looked at, so a huge list is not walked.
        if (it->size() > static_cast<std::size_t>(LevelFile::kMaxBoardSide))
            return Fail("board", TooLarge(std::to_string(it->size()) + " rows"));
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < it->size(); ++i) {
            // Board lines are counted from 1 in messages, while the entries of the other lists are
            // named by their index from 0.
            const std::string where = "board line " + std::to_string(i + 1);
            const json& line = (*it)[i];
            if (!line.is_string()) return Fail(where, "must be a string");
            const auto& text = line.get_ref<const std::string&>();
            // The first row sets the width. A later empty row is caught when its length is
            // compared with the first.
            if (i == 0 && text.empty()) return Fail(where, "is empty");
            // Symbols first: a character of several bytes is an unknown
            // symbol at its column, not a line of the wrong length.
            std::size_t characters = 0;
            // NextCodePoint moves the position forward, so the loop has no step of its own.
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t start = at;
                const std::uint32_t code = engine::NextCodePoint(text, at);
                ++characters;
                // An accepted symbol is one byte long. After this loop the text's size in bytes is
                // therefore its number of columns, which the length checks below rely on.
                if (at - start != 1 || !Sokoban::Symbols::TypeOf(text[start]))
                    return Fail(where, "unknown symbol " + CharacterText(text.substr(start, at - start), code) +
                                           " at column " + std::to_string(characters));
            }
            if (i == 0 && text.size() > static_cast<std::size_t>(LevelFile::kMaxBoardSide))
                return Fail("board", TooLarge(std::to_string(text.size()) + " columns"));
            // Every row must match the first, so the board is a full rectangle and any column
            // below the width exists in each row.
            if (i > 0 && text.size() != rows[0].size())
                return Fail(where, std::to_string(text.size()) + " characters where line 1 has " +
                                       std::to_string(rows[0].size()));
            rows.push_back(text);
        }
        // The sizes are taken before the rows are moved away. The casts cannot overflow, since
        // both sizes have passed the kMaxBoardSide limit.
        data_->level.sizeX = static_cast<std::int32_t>(rows[0].size());
        data_->level.sizeY = static_cast<std::int32_t>(rows.size());
        data_->level.levelDef = std::move(rows);
        return CountPieces();
    }

    static std::string TooLarge(const std::string& what) {
        const std::string side = std::to_string(LevelFile::kMaxBoardSide);
        return "has " + what + "; a board is at most " + side + " x " + side + " cells";
    }

    // Pieces cost time every step and room on a small screen; the symbol
    // pieces count as they are read, the shaped ones join them later.
    bool CountPieces() {
        for (const std::string& line : data_->level.levelDef)
            for (const char c : line) {
                const auto type = Sokoban::Symbols::TypeOf(c);
                // Start and end pipes count towards the limit just like movable ones.
                if (type && (IsMovablePiece(*type) || IsFixedPipe(*type))) ++pieces_;
            }
        return PieceCountFits("board");
    }

    // Called once for the symbols on the board and again for each shaped piece, so the message
    // names the entry that went over the limit. Exactly kMaxPieces is still accepted.
    bool PieceCountFits(const std::string& where) {
        if (pieces_ <= LevelFile::kMaxPieces) return true;
        return Fail(where, "brings the pieces (one-symbol pipes and shaped pieces) to " + std::to_string(pieces_) +
                               "; a level has at most " + std::to_string(LevelFile::kMaxPieces));
    }

    // A missing name is replaced by the default, but one that is given as an empty text is
    // refused.
    bool ReadName(const json& root) {
        const auto it = root.find("name");
        if (it == root.end()) {
            data_->name = defaultName;
            return true;
        }
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            return Fail("name", "must be a non-empty string");
        data_->name = it->get<std::string>();
        return true;
    }

    // Without the key, Data keeps the value it was created with.
    bool ReadFinal(const json& root) {
        const auto it = root.find("final");
        if (it == root.end()) return true;
        if (!it->is_boolean()) return Fail("final", "must be true or false");
        data_->final = it->get<bool>();
        return true;
    }

    bool ReadSolution(const json& root) {
        if (const auto it = root.find("solution"); it != root.end()) {
            if (!it->is_string()) return Fail("solution", "must be a move list (a string)");
            // Check returns an empty text for a good list. Otherwise its message is trimmed at
            // both ends: "--moves: A; B" becomes "A", and a message without a semicolon is kept to
            // its end.
            if (std::string problem = MoveList::Check(it->get_ref<const std::string&>()); !problem.empty()) {
                // The step's own words, without the option name and the list of steps.
                constexpr std::string_view kOption = "--moves: ";
                if (problem.rfind(kOption, 0) == 0) problem.erase(0, kOption.size());
                return Fail("solution", problem.substr(0, problem.find(';')));
            }
            data_->solution = it->get<std::string>();
        }
        // Independent of the solution: a file may give either one, both or neither.
        if (const auto it = root.find("par"); it != root.end()) {
            int par = 0;
            if (!JsonValues::ToInt(*it, par) || par < 1) return Fail("par", "must be a whole number of steps, 1 or more");
            data_->par = par;
        }
        return true;
    }

    // [col, row] or [col, row, level], on the board.
    bool ReadCell(const json& value, const std::string& where, LevelFile::Cell& cell) {
        // The shape is settled before any element is read, because indexing a constant JSON value
        // that is no list, or past its end, is not allowed. The || chain below depends on this
        // coming first.
        const bool shaped = value.is_array() && (value.size() == 2 || value.size() == 3);
        if (!shaped || !JsonValues::ToInt(value[0], cell.col) || !JsonValues::ToInt(value[1], cell.row) ||
            (value.size() == 3 && !JsonValues::ToInt(value[2], cell.level)))
            return Fail(where, "must be [col, row] or [col, row, level] in whole numbers");
        if (value.size() == 2) cell.level = 0;
        // Only column and row are compared with the board here. Each caller applies its own rule
        // for the level.
        if (!OnBoard(cell.col, cell.row))
            return Fail(where, CellText(cell) + " is outside the " + std::to_string(Width()) + " x " +
                                   std::to_string(Height()) + " board");
        return true;
    }

    // Appends to the given list and names the bad entry by its index, as in "blocks[2]". Cells
    // read before a failure stay in the list, which is harmless since the whole file is then
    // refused.
    bool ReadCellList(const json& value, const std::string& where, std::vector<LevelFile::Cell>& cells) {
        if (!value.is_array()) return Fail(where, "must be a list of cells");
        for (std::size_t i = 0; i < value.size(); ++i) {
            LevelFile::Cell cell;
            if (!ReadCell(value[i], where + "[" + std::to_string(i) + "]", cell)) return false;
            cells.push_back(cell);
        }
        return true;
    }

    static bool OnlyKeys(const json& object, std::initializer_list<std::string_view> keys, std::string& unknown) {
        // The tree keeps an object's keys sorted, so with several unknown keys the one reported is
        // the first by name, not the first in the file.
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (const auto k : keys) known = known || key == k;
            if (!known) {
                unknown = key;
                return false;
            }
        }
        return true;
    }

    // Something that fills a whole cell (a piece cell, a block) at its level:
    // on the play plane it needs floor, one level down the room under a hole,
    // above the board only air. Deeper than a hole there is nothing.
    bool Occupy(const LevelFile::Cell& cell, Owner owner, const std::string& where, const char* what) {
        // Levels count downwards: 1 is the room in a hole, 0 the play plane and -1 one cell up.
        if (cell.level > LevelFile::kDeepestLevel)
            return Fail(where, CellText(cell) + " lies below the board; the deepest level is 1, in a hole");
        if (cell.level < LevelFile::kHighestLevel)
            return Fail(where, CellText(cell) + " floats above the board; the highest level is -1, one cell up");
        // A cell at level -1 matches neither of the two tests that follow, so it may be above any
        // kind of cell, even the void.
        const TileTypes type = TypeAt(cell.col, cell.row);
        // A piece cell may hang over a hole; CheckHangingPieces sees that the piece is held.
        if (cell.level == 0 && !IsFloor(type) && !(owner == Owner::Piece && type == TileTypes::WallPlayer))
            return Fail(where, CellText(cell) + " is " + Describe(type) + "; " + what +
                                   " needs floor ('*' or '=') under it");
        if (cell.level == 1 && type != TileTypes::WallPlayer)
            return Fail(where, CellText(cell) + " is under " + Describe(type) + "; only a hole ('_') has room below the play plane");
        // The level is part of the key, so a block on the floor and a raised piece cell above it
        // do not clash.
        const auto key = std::make_tuple(cell.col, cell.row, cell.level);
        // The entry's text names the earlier claim, which gives messages like "blocks[0]: [3, 2]
        // is already taken by pieces[0].cells[1]".
        if (const auto it = taken_.find(key); it != taken_.end())
            return Fail(where, CellText(cell) + " is already taken by " + it->second.second);
        taken_.emplace(key, std::make_pair(owner, where));
        return true;
    }

    // A piece with cells over holes stays up while any of its cells is held
    // as the falling rules hold one: on floor, resting in a hole, over a
    // filled hole, or raised over something solid that is not its own. One
    // with none would drop at the first step, so the file is refused.
    bool CheckHangingPieces() {
        const auto& pieces = data_->pieces;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // A piece of two cells, one on floor and one over a hole, hangs but is held, so it
            // passes. With both cells over holes and nothing in those holes it hangs unheld and is
            // refused.
            bool hangs = false;
            bool held = false;
            for (const auto& cell : pieces[i].cells) {
                const LevelFile::Cell& at = cell.at;
                hangs = hangs || (at.level == 0 && TypeAt(at.col, at.row) == TileTypes::WallPlayer);
                held = held || CellHeld(at, i);
            }
            // Only a piece with a level 0 cell over a hole is judged; other pieces pass this step
            // whatever is under them.
            if (hangs && !held)
                return Fail("pieces[" + std::to_string(i) + "]",
                            "hangs over holes with nothing holding it up, so it would fall at once; give one of its "
                            "cells floor, or something solid under it");
        }
        return true;
    }

    // Tells whether this one cell would keep its piece from falling. The index of the piece is
    // needed so that its own cells do not count as support.
    bool CellHeld(const LevelFile::Cell& at, std::size_t piece) const {
        // Level 1 is the bottom of a hole, so the cell rests there.
        if (at.level > 0) return true;
        const TileTypes type = TypeAt(at.col, at.row);
        // On the play plane everything but a hole carries the cell; Occupy has already made sure
        // that it is floor.
        if (at.level == 0 && type != TileTypes::WallPlayer) return true;
        // One level further down is plus one: the cell beneath a raised one is at level 0, the
        // cell beneath one over a hole at level 1.
        const LevelFile::Cell below{at.col, at.row, at.level + 1};
        // Under a raised cell the board's own fittings hold it too.
        if (at.level < 0 && below.level == 0 && (type == TileTypes::Wall || IsFixedPipe(type) || IsMovablePiece(type)))
            return true;
        for (const auto& block : data_->blocks)
            if (block == below) return true;
        const auto& pieces = data_->pieces;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            // A piece cannot hold itself up. Whether the other piece is held is not asked here, as
            // it gets its own turn in CheckHangingPieces.
            if (k == piece) continue;
            for (const auto& other : pieces[k].cells)
                if (other.at == below) return true;
        }
        return false;
    }

    bool ReadExit(const json& root) {
        const auto it = root.find("exit");
        if (it == root.end()) return Fail("exit", "missing; every level needs one");
        const json& exit = *it;
        std::string unknown;
        if (!exit.is_object()) return Fail("exit", "must be an object with 'at' and 'facing'");
        if (!OnlyKeys(exit, {"at", "facing"}, unknown)) return Fail("exit", "unknown key '" + unknown + "'");
        const auto at = exit.find("at");
        if (at == exit.end()) return Fail("exit.at", "missing");
        LevelFile::Exit result;
        if (!ReadCell(*at, "exit.at", result.at)) return false;
        const auto facing = exit.find("facing");
        if (facing == exit.end()) return Fail("exit.facing", "missing");
        // Stays false both for an unknown word and for a value that is no string, so one message
        // covers the two.
        bool known = false;
        if (facing->is_string()) {
            for (const auto& f : kFacings) {
                if (f.word == facing->get_ref<const std::string&>()) {
                    result.facing = f.direction;
                    known = true;
                }
            }
        }
        if (!known) return Fail("exit.facing", "must be \"up\", \"down\", \"left\" or \"right\"");
        // Reached only with a known word, so the value is certainly a string.
        const std::string facingWord = facing->get<std::string>();

        const LevelFile::Cell& cell = result.at;
        if (cell.level != 0) return Fail("exit", CellText(cell) + ": the exit stands on the play plane (level 0)");
        const TileTypes type = TypeAt(cell.col, cell.row);
        if (!IsFloor(type))
            return Fail("exit", CellText(cell) + " is " + Describe(type) + "; the exit needs floor ('*' or '=')");
        // For an exit at [0, 2] facing right the step is {1, 0}: ahead is [1, 2] and behind is
        // [-1, 2].
        const auto [dc, dr] = BoardStep(result.facing);
        const LevelFile::Cell ahead{cell.col + dc, cell.row + dr, 0};
        const LevelFile::Cell behind{cell.col - dc, cell.row - dr, 0};
        if (!OnBoard(ahead.col, ahead.row))
            return Fail("exit", "facing '" + facingWord + "' from " + CellText(cell) + " points off the board");
        // A first, coarse test of the way in. WalkInClear later asks more of the same cell, for
        // example that it is no hole.
        const TileTypes aheadType = TypeAt(ahead.col, ahead.row);
        if (aheadType == TileTypes::Empty || aheadType == TileTypes::Wall)
            return Fail("exit", "facing '" + facingWord + "' from " + CellText(cell) + " leads into " +
                                    Describe(aheadType));
        // The cell behind may be off the board or void; either one makes this cell part of the
        // board's edge.
        if (OnBoard(behind.col, behind.row) && TypeAt(behind.col, behind.row) != TileTypes::Empty)
            return Fail("exit", CellText(cell) + " is not on the board's edge: the cell behind it, " +
                                    CellText(behind) + ", is " + Describe(TypeAt(behind.col, behind.row)));
        // Claimed directly rather than through Occupy, since the floor is already checked and
        // nothing else has been claimed yet. Pieces and blocks that want this cell are then
        // refused as "already taken by the exit".
        taken_.emplace(std::make_tuple(cell.col, cell.row, 0), std::make_pair(Owner::Exit, std::string("the exit")));
        data_->exit = result;
        return true;
    }

    bool ReadPieces(const json& root) {
        const auto it = root.find("pieces");
        if (it == root.end()) return true;
        if (!it->is_array()) return Fail("pieces", "must be a list");
        for (std::size_t i = 0; i < it->size(); ++i) {
            LevelFile::Piece piece;
            const std::string where = "pieces[" + std::to_string(i) + "]";
            // Counted before the piece is read, so a list that is too long stops at the first
            // piece over the limit.
            ++pieces_;
            if (!PieceCountFits(where)) return false;
            // CellsJoined starts from the first cell, so it may run only after ReadPiece has made
            // sure there is one.
            if (!ReadPiece((*it)[i], where, piece) || !CellsJoined(piece, where)) return false;
            data_->pieces.push_back(std::move(piece));
        }
        return true;
    }

    bool ReadPiece(const json& value, const std::string& where, LevelFile::Piece& piece) {
        std::string unknown;
        if (!value.is_object()) return Fail(where, "must be an object");
        if (!OnlyKeys(value, {"cells", "origin", "magnetic", "shape", "trackTiles", "joints"}, unknown))
            return Fail(where, "unknown key '" + unknown + "'");

        const auto cells = value.find("cells");
        if (cells == value.end()) return Fail(where + ".cells", "missing");
        // An empty list is refused here because the piece needs a first cell for the joined check
        // and for its origin.
        if (!cells->is_array() || cells->empty()) return Fail(where + ".cells", "must be a non-empty list");
        if (cells->size() > static_cast<std::size_t>(LevelFile::kMaxPieceCells))
            return Fail(where + ".cells", "has " + std::to_string(cells->size()) + " cells; a piece has at most " +
                                              std::to_string(LevelFile::kMaxPieceCells));
        for (std::size_t c = 0; c < cells->size(); ++c) {
            const std::string cellWhere = where + ".cells[" + std::to_string(c) + "]";
            LevelFile::PieceCell cell;
            if (!ReadPieceCell((*cells)[c], cellWhere, cell)) return false;
            // Claiming the cells one by one also catches a piece that lists the same cell twice:
            // the second is found taken by the first.
            if (!Occupy(cell.at, Owner::Piece, cellWhere, "a piece cell")) return false;
            piece.cells.push_back(std::move(cell));
        }

        // Read after the cells, because their number sets the range: a piece of three cells
        // accepts 0, 1 and 2. The negative test comes before the cast, which would turn -1 into a
        // huge number.
        if (const auto origin = value.find("origin"); origin != value.end()) {
            if (!JsonValues::ToInt(*origin, piece.origin) || piece.origin < 0 ||
                static_cast<std::size_t>(piece.origin) >= piece.cells.size())
                return Fail(where + ".origin", "must be the index of one of its " +
                                                   std::to_string(piece.cells.size()) + " cells");
        }
        if (!ReadFlag(value, "magnetic", where, piece.magnetic)) return false;
        if (!ReadFlag(value, "trackTiles", where, piece.trackTiles)) return false;
        if (const auto shape = value.find("shape"); shape != value.end()) {
            // Comparing with a text is false for any value that is no string, so a number or a
            // list is refused by the same message.
            const bool isL = *shape == "L";
            const bool isS = *shape == "S";
            if (!isL && !isS) return Fail(where + ".shape", "must be \"L\" or \"S\"");
            piece.isL = isL;
            piece.isS = isS;
        }
        if (const auto joints = value.find("joints"); joints != value.end()) {
            if (!ReadCellList(*joints, where + ".joints", piece.joints)) return false;
            for (std::size_t j = 0; j < piece.joints.size(); ++j) {
                const std::string jointWhere = where + ".joints[" + std::to_string(j) + "]";
                const auto& joint = piece.joints[j];
                bool ofPiece = false;
                // The whole cell is compared, level included, so a joint has to name the level of
                // the cell it means.
                for (const auto& cell : piece.cells) ofPiece = ofPiece || cell.at == joint;
                if (!ofPiece) return Fail(jointWhere, CellText(joint) + " is not a cell of this piece");
                // Compared with the earlier joints only, so the second mention is the one
                // reported. As joints are distinct cells of the piece, there cannot be more of
                // them than cells.
                for (std::size_t k = 0; k < j; ++k) {
                    if (piece.joints[k] == joint) return Fail(jointWhere, CellText(joint) + " is listed twice");
                }
            }
        }
        return true;
    }

    // A piece is one body: every cell shares a face with another of its cells.
    bool CellsJoined(const LevelFile::Piece& piece, const std::string& where) {
        const auto& cells = piece.cells;
        // Spreads out from cell 0 and marks every cell it can get to through neighbours. For [0,
        // 0], [1, 0] and [3, 0] the second is reached, but the third is two away from it, so
        // cells[2] is refused.
        std::vector<bool> reached(cells.size(), false);
        std::vector<std::size_t> todo{0};
        reached[0] = true;
        while (!todo.empty()) {
            const LevelFile::Cell at = cells[todo.back()].at;
            todo.pop_back();
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const LevelFile::Cell& other = cells[k].at;
                // The distance summed over column, row and level. It is 1 exactly when two cells
                // share a face; cells that meet only at an edge have 2.
                const int apart = std::abs(other.col - at.col) + std::abs(other.row - at.row) +
                                  std::abs(other.level - at.level);
                if (!reached[k] && apart == 1) {
                    // Marked when it is queued, not when it is taken out, so no cell is queued
                    // twice and the loop ends.
                    reached[k] = true;
                    todo.push_back(k);
                }
            }
        }
        for (std::size_t k = 0; k < cells.size(); ++k) {
            if (!reached[k])
                return Fail(where + ".cells[" + std::to_string(k) + "]",
                            CellText(cells[k].at) + " does not touch the rest of its piece; a piece's cells are neighbours");
        }
        return true;
    }

    // A missing key is fine and leaves the flag as the caller set it up.
    bool ReadFlag(const json& object, const char* key, const std::string& where, bool& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_boolean()) return Fail(where + "." + key, "must be true or false");
        out = it->get<bool>();
        return true;
    }

    bool ReadPieceCell(const json& value, const std::string& where, LevelFile::PieceCell& cell) {
        std::string unknown;
        if (!value.is_object()) return Fail(where, "must be an object with 'at' and 'open'");
        if (!OnlyKeys(value, {"at", "open"}, unknown)) return Fail(where, "unknown key '" + unknown + "'");
        const auto at = value.find("at");
        if (at == value.end()) return Fail(where + ".at", "missing");
        if (!ReadCell(*at, where + ".at", cell.at)) return false;
        const auto open = value.find("open");
        if (open == value.end()) return true;  // a closed cell
        if (!open->is_array()) return Fail(where + ".open", "must be a list of sides");
        for (const auto& side : *open) {
            bool known = false;
            // This starting value is a placeholder; it is used only after a known word has
            // replaced it.
            LevelFile::Side found{};
            if (side.is_string()) {
                for (const auto& s : kSides) {
                    if (s.word == side.get_ref<const std::string&>()) {
                        found = s.side;
                        known = true;
                    }
                }
            }
            if (!known)
                return Fail(where + ".open", "unknown side " + JsonValues::Shown(side) +
                                                 " (left, right, top, bottom, back or forward)");
            // Checked before the side is added, so a side is not compared with itself.
            for (const auto s : cell.open) {
                if (s == found) return Fail(where + ".open", "side " + JsonValues::Shown(side) + " is given twice");
            }
            cell.open.push_back(found);
        }
        return true;
    }

    // Marks one-symbol pieces, which have no entry of their own in the file; a shaped piece
    // carries its own "magnetic" flag. Start and end pipes may be listed too.
    bool ReadMagnetic(const json& root) {
        const auto it = root.find("magnetic");
        if (it == root.end()) return true;
        if (!ReadCellList(*it, "magnetic", data_->magnetic)) return false;
        const auto& cells = data_->magnetic;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string where = "magnetic[" + std::to_string(i) + "]";
            const auto& cell = cells[i];
            if (cell.level != 0)
                return Fail(where, CellText(cell) + ": one-symbol pieces stand on the play plane (level 0)");
            const TileTypes type = TypeAt(cell.col, cell.row);
            if (!IsMovablePiece(type) && !IsFixedPipe(type))
                return Fail(where, CellText(cell) + " is " + Describe(type) + ", not a one-symbol piece");
            // Looks back over the earlier entries, so the message points at the repeat and not at
            // the first mention.
            for (std::size_t k = 0; k < i; ++k) {
                if (cells[k] == cell) return Fail(where, CellText(cell) + " is listed twice");
            }
        }
        return true;
    }

    bool ReadBlocks(const json& root) {
        const auto it = root.find("blocks");
        if (it == root.end()) return true;
        // All blocks are stored before their places are checked. That does no harm, as one bad
        // block refuses the whole file.
        if (!ReadCellList(*it, "blocks", data_->blocks)) return false;
        for (std::size_t i = 0; i < data_->blocks.size(); ++i) {
            if (!Occupy(data_->blocks[i], Owner::Block, "blocks[" + std::to_string(i) + "]", "a block"))
                return false;
        }
        return true;
    }

    // The player walks in along the exit's line from five cells out and
    // stops one cell inside the board: nothing may stand in that way.
    bool WalkInClear() {
        const LevelFile::Exit& exit = data_->exit;
        const auto [dc, dr] = BoardStep(exit.facing);
        // On the board for certain, because ReadExit has refused an exit whose next cell lies
        // outside.
        const LevelFile::Cell inside{exit.at.col + dc, exit.at.row + dr, 0};
        // Holes and pipe pieces get past ReadExit but are stopped here.
        const TileTypes type = TypeAt(inside.col, inside.row);
        if (type != TileTypes::Ground && type != TileTypes::Player && type != TileTypes::WallPipes)
            return Fail("exit", "the player walks in and stops on " + CellText(inside) + ", which is " +
                                    Describe(type) + "; that cell needs to be clear floor");
        std::set<std::pair<int, int>> line;
        // Step 0 is the exit's own cell and step 1 the cell inside. For an exit at [0, 2] facing
        // right this covers columns -5 to 1 in row 2.
        for (int step = -5; step <= 1; ++step) {
            const LevelFile::Cell at{exit.at.col + dc * step, exit.at.row + dr * step, 0};
            line.emplace(at.col, at.row);
            // Outside the board TypeAt answers Empty, so cells beyond the edge pass without a
            // separate test.
            if (step < 0 && TypeAt(at.col, at.row) != TileTypes::Empty)
                return Fail("exit", CellText(at) + " is " + Describe(TypeAt(at.col, at.row)) +
                                        ", in the way of the player walking in; the five cells behind the exit are void");
        }
        for (const auto& [key, owner] : taken_) {
            const auto [col, row, level] = key;
            // The exit's own claim lies on the line and has to be skipped. The level is not
            // compared, so a raised piece or something in a hole on this line is refused as well.
            if (owner.first == Owner::Exit || !line.count({col, row})) continue;
            return Fail(owner.second, CellText({col, row, level}) + " is in the way of the player walking in through the exit");
        }
        return true;
    }

    bool ReadSwitches(const json& root) {
        const auto it = root.find("switches");
        if (it == root.end()) return true;
        if (!it->is_array()) return Fail("switches", "must be a list of groups of plates");
        for (std::size_t g = 0; g < it->size(); ++g) {
            const std::string groupWhere = "switches[" + std::to_string(g) + "]";
            std::vector<LevelFile::Cell> group;
            if (!ReadCellList((*it)[g], groupWhere, group)) return false;
            // ReadCellList accepts an empty list, so a group without plates is caught here.
            if (group.empty()) return Fail(groupWhere, "a group needs at least one plate");
            for (std::size_t p = 0; p < group.size(); ++p) {
                // The name holds group and plate, as in "switches[0][1]". All groups share
                // plates_, so a cell can carry one plate in the whole level.
                if (!PlacePlate(group[p], groupWhere + "[" + std::to_string(p) + "]")) return false;
            }
            data_->switches.push_back(std::move(group));
        }
        return true;
    }

    // A plate lies flat on the play plane: pieces may stand on it, but it
    // cannot share its cell with a block, the exit or another plate, and a
    // fixed pipe on it could never be pressed or turned.
    bool PlacePlate(const LevelFile::Cell& cell, const std::string& where) {
        if (cell.level != 0) return Fail(where, CellText(cell) + ": a switch plate lies on the play plane (level 0)");
        const TileTypes type = TypeAt(cell.col, cell.row);
        // Rules out the void, walls, holes, WallPipes blocks and fixed pipes in one test.
        if (!IsFloor(type) && !IsMovablePiece(type))
            return Fail(where, CellText(cell) + " is " + Describe(type) +
                                   "; a switch plate needs floor ('*' or '='), with or without a movable piece on it");
        // Looks at level 0 only, so a raised block above the plate does not matter. A shaped piece
        // on the cell is allowed; the exit or a block is not.
        if (const auto taken = taken_.find(std::make_tuple(cell.col, cell.row, 0));
            taken != taken_.end() && taken->second.first != Owner::Piece)
            return Fail(where, CellText(cell) + " is already taken by " + taken->second.second);
        const auto key = std::make_pair(cell.col, cell.row);
        if (const auto plate = plates_.find(key); plate != plates_.end())
            return Fail(where, CellText(cell) + " is already taken by " + plate->second);
        plates_.emplace(key, where);
        return true;
    }
};

// Accepts both kinds of slash, so a path in either style gives the bare file name. Without a slash
// the path is returned as it is.
std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Any cell outside the board counts as Empty, so callers may ask about neighbours of edge cells
// without testing the range first.
TileTypes LevelFile::Data::TypeAt(int col, int row) const {
    if (row < 0 || col < 0 || static_cast<std::size_t>(row) >= level.levelDef.size()) return TileTypes::Empty;
    const std::string& line = level.levelDef[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(col) >= line.size()) return TileTypes::Empty;
    // A character that is no known symbol counts as Empty as well; ReadBoard lets none through.
    return Sokoban::Symbols::TypeOf(line[static_cast<std::size_t>(col)]).value_or(TileTypes::Empty);
}

// The given name has two uses: it starts each message, and without ".json" it becomes the level's
// name if the file gives none.
LevelFile::Result LevelFile::Parse(std::string_view text, std::string_view nameForMessages) {
    const std::string file(nameForMessages);
    // Keys and names are the file's own text: the line stays short and printable.
    const auto refuse = [&](const std::string& problem) {
        return Result{std::nullopt, engine::PrintableText(file + ": " + problem, JsonValues::kLongestMessage)};
    };

    DocumentBuilder builder;
    // False either for broken JSON, including extra text after the value, or because a handler
    // refused something. The general wording is for a stop that left no message.
    if (!json::sax_parse(text, &builder)) return refuse(builder.error.empty() ? "not valid JSON" : builder.error);

    Reader reader;
    std::string stem = file;
    // "bridge.json" becomes "bridge". A name that is nothing but ".json" is kept whole, so the
    // default name does not end up empty.
    if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".json") == 0) stem.resize(stem.size() - 5);
    reader.defaultName = stem;
    Data data;
    if (!reader.Read(builder.root, data)) return refuse(reader.error);
    return Result{std::move(data), {}};
}

std::vector<std::filesystem::path> LevelFile::FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code unreadable;
    // With the error code given, a folder that cannot be opened yields an empty list instead of an
    // exception. Subfolders are not entered, and index.json is left out.
    for (const auto& entry : std::filesystem::directory_iterator(folder, unreadable))
        if (entry.path().extension() == ".json" && entry.path().filename() != "index.json") files.push_back(entry.path());
    // Directory entries come in no defined order; sorting makes the result the same from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

LevelFile::Result LevelFile::Load(const std::string& path) {
    const std::string file = FileNameOf(path);
    if (!engine::FileIO::Exists(path)) return Result{std::nullopt, file + ": no such file"};
    // Asked before reading, so something that is no regular file, such as a folder, is refused
    // without being opened as text, and the size is known for the message below.
    const std::optional<std::size_t> size = engine::FileIO::RegularFileSize(path);
    if (!size) return Result{std::nullopt, file + ": not a regular file"};
    // A file of exactly kMaxFileBytes is still accepted.
    if (*size > kMaxFileBytes) {
        return Result{std::nullopt, file + ": " + std::to_string(*size) + " bytes; a puzzle file is at most " +
                                        std::to_string(kMaxFileBytes / 1024) + " KiB"};
    }
    // The limit is passed again because the file could have grown since its size was taken.
    const auto text = engine::FileIO::ReadFile(path, kMaxFileBytes);
    if (!text) return Result{std::nullopt, file + ": cannot be read"};
    return Parse(*text, file);
}

engine::Vec3 LevelFile::ToWorld(Cell cell, int width, int height) {
    return Sokoban::CellToWorld({cell.col, cell.row, cell.level}, width, height);
}

// Gives the kind and open sides of a one-symbol pipe. Types that are no pipe, such as floor or
// walls, get a default SymbolPipe. Up and down in the type names become Top and Bottom, and no
// symbol opens to Back or Forward.
LevelFile::SymbolPipe LevelFile::PipeOf(TileTypes type) {
    using K = SymbolPipe::Kind;
    switch (type) {
        // Start and end pipes have a single opening, on the side in their name.
        case TileTypes::P_StartUp: return {K::Start, {Side::Top}};
        case TileTypes::P_StartDown: return {K::Start, {Side::Bottom}};
        case TileTypes::P_StartLeft: return {K::Start, {Side::Left}};
        case TileTypes::P_StartRight: return {K::Start, {Side::Right}};
        case TileTypes::P_EndUp: return {K::End, {Side::Top}};
        case TileTypes::P_EndDown: return {K::End, {Side::Bottom}};
        case TileTypes::P_EndRight: return {K::End, {Side::Right}};
        case TileTypes::P_EndLeft: return {K::End, {Side::Left}};
        case TileTypes::P_Horizontal: return {K::Movable, {Side::Left, Side::Right}};
        case TileTypes::P_Vertical: return {K::Movable, {Side::Top, Side::Bottom}};
        case TileTypes::P_90DownRight: return {K::Movable, {Side::Bottom, Side::Right}};
        case TileTypes::P_90LeftDown: return {K::Movable, {Side::Left, Side::Bottom}};
        case TileTypes::P_90LeftUp: return {K::Movable, {Side::Left, Side::Top}};
        case TileTypes::P_90UpRight: return {K::Movable, {Side::Top, Side::Right}};
        // A three-way piece opens to the side in its name and to the two sides next to it, so the
        // opposite side is the closed one: P_3WayDown is closed at the top.
        case TileTypes::P_3WayDown: return {K::Movable, {Side::Left, Side::Right, Side::Bottom}};
        case TileTypes::P_3WayLeft: return {K::Movable, {Side::Left, Side::Top, Side::Bottom}};
        case TileTypes::P_3WayRight: return {K::Movable, {Side::Right, Side::Top, Side::Bottom}};
        case TileTypes::P_3WayUp: return {K::Movable, {Side::Left, Side::Right, Side::Top}};
        case TileTypes::P_4Way: return {K::Movable, {Side::Left, Side::Right, Side::Top, Side::Bottom}};
        default: return {};
    }
}
