#pragma once
// The steps a puzzle is played with, written as text: the solutions in level
// files, `sluice-cli play --moves`, the session's `moves` and the solver's
// answers all use this one grammar. Reading it needs no board, so the level
// reader checks a file's solution here and the runner plays what it reads.
#include <string>
#include <string_view>
#include <vector>

class MoveList {
public:
    MoveList() = delete;

    // One step of a move list: an arrow press (L R U D), one second (.), or a
    // touch made through the main camera: a tap on a cell (T<col>,<row>;), a
    // swipe from a cell n cells along a direction (S<col>,<row>,<L|R|U|D>,<n>;)
    // or a tap on the player (P); or the level's buttons pressed as a finger
    // would: undo tapped (z), undo held until the board is idle (Z), restart
    // tapped (r), redo tapped (y); or H pressed for a hint (h), settled once
    // the hint is shown.
    struct Move {
        enum class Kind { Key, Wait, Tap, Swipe, TapPlayer, Undo, HoldUndo, Restart, Redo, Hint };
        Kind kind = Kind::Wait;
        char key = 0;  // Key: 'L' 'R' 'U' 'D'; Swipe: its direction
        int col = 0;
        int row = 0;
        int cells = 0;  // Swipe: how far beyond the cell the finger goes
    };
    // Largest column or row a touch may name, and longest swipe.
    static constexpr int kMaxTouchCell = 9999;
    static constexpr int kMaxSwipeCells = 99;

    // "" when the whole list reads as steps (they go to `out` when given), else the message.
    static std::string Parse(std::string_view moves, std::vector<Move>* out);
    static std::string Check(std::string_view moves) { return Parse(moves, nullptr); }
};
