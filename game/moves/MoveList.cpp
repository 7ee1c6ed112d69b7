#include "game/moves/MoveList.h"

#include <utility>

namespace {

std::string Shown(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) return std::string("'") + c + "'";
    static constexpr char kHex[] = "0123456789abcdef";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xf];
}

constexpr const char* kStepsHelp =
    "; steps are L R U D (one arrow press), . (one second), T<col>,<row>; (a tap on a cell), "
    "S<col>,<row>,<L|R|U|D>,<n>; (a swipe from a cell n cells on), P (a tap on the player), "
    "z (a tap on undo), Z (undo held until the board is idle), r (a tap on restart), y (a tap on redo) and h (H pressed "
    "for a hint)";

// Reads a touch step's fields after its letter; advances `i` past the ';'.
class TouchReader {
public:
    TouchReader(std::string_view text, std::size_t& i) : text_(text), i_(i) {}

    bool Number(int lo, int hi, int& value) {
        std::size_t digits = 0;
        long long v = 0;
        while (i_ < text_.size() && text_[i_] >= '0' && text_[i_] <= '9') {
            // Bounded before it can overflow.
            if (++digits > 4) return false;
            v = v * 10 + (text_[i_] - '0');
            ++i_;
        }
        if (digits == 0 || v < lo || v > hi) return false;
        value = static_cast<int>(v);
        return true;
    }
    bool Char(char c) {
        if (i_ >= text_.size() || text_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool Direction(char& dir) {
        if (i_ >= text_.size()) return false;
        const char c = text_[i_];
        if (c != 'L' && c != 'R' && c != 'U' && c != 'D') return false;
        dir = c;
        ++i_;
        return true;
    }

private:
    std::string_view text_;
    std::size_t& i_;
};

}  // namespace

std::string MoveList::Parse(std::string_view moves, std::vector<Move>* out) {
    std::vector<Move> steps;
    std::size_t i = 0;
    while (i < moves.size()) {
        const std::size_t at = i;
        const char c = moves[i++];
        Move move;
        if (c == 'L' || c == 'R' || c == 'U' || c == 'D') {
            move.kind = Move::Kind::Key;
            move.key = c;
        } else if (c == '.') {
            move.kind = Move::Kind::Wait;
        } else if (c == 'P') {
            move.kind = Move::Kind::TapPlayer;
        } else if (c == 'z') {
            move.kind = Move::Kind::Undo;
        } else if (c == 'Z') {
            move.kind = Move::Kind::HoldUndo;
        } else if (c == 'r') {
            move.kind = Move::Kind::Restart;
        } else if (c == 'y') {
            move.kind = Move::Kind::Redo;
        } else if (c == 'h') {
            move.kind = Move::Kind::Hint;
        } else if (c == 'T' || c == 'S') {
            TouchReader read(moves, i);
            bool ok = read.Number(0, kMaxTouchCell, move.col) && read.Char(',') &&
                      read.Number(0, kMaxTouchCell, move.row);
            if (c == 'T') {
                move.kind = Move::Kind::Tap;
            } else {
                move.kind = Move::Kind::Swipe;
                ok = ok && read.Char(',') && read.Direction(move.key) && read.Char(',') &&
                     read.Number(1, kMaxSwipeCells, move.cells);
            }
            ok = ok && read.Char(';');
            if (!ok) {
                const std::string form = c == 'T' ? "T<col>,<row>;" : "S<col>,<row>,<L|R|U|D>,<n>;";
                return "--moves: bad step '" + std::string(1, c) + "' at position " + std::to_string(at + 1) +
                       ": write " + form + " with col and row 0.." + std::to_string(kMaxTouchCell) +
                       (c == 'S' ? " and n 1.." + std::to_string(kMaxSwipeCells) : std::string());
            }
        } else {
            return "--moves: bad step " + Shown(c) + " at position " + std::to_string(at + 1) + kStepsHelp;
        }
        steps.push_back(move);
    }
    if (out) *out = std::move(steps);
    return {};
}
