#include "apps/sluice-cli/Terminal.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <termios.h>
#include <unistd.h>

#include "game/content/BoardText.h"

namespace {

// Raw keys for as long as it lives; the terminal is put back however we leave.
class RawMode {
public:
    RawMode() {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios raw = saved_;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    ~RawMode() {
        if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;
    bool active() const { return active_; }

private:
    termios saved_{};
    bool active_ = false;
};

int ReadByte() {
    unsigned char c = 0;
    return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

// A step of the move list ('L' 'R' 'U' 'D', 'z' 'Z' 'r'), 'q' to quit, 0 for a
// key that does nothing, -1 at the end of input.
int ReadMove() {
    const int c = ReadByte();
    if (c < 0) return -1;
    switch (c) {
        case 'q': case 'Q': return 'q';
        case 'z': return 'z';  // undo, one step
        case 'Z': return 'Z';  // undo held until the history runs out
        case 'r': case 'R': return 'r';
        case 'a': case 'A': return 'L';
        case 'd': case 'D': return 'R';
        case 'w': case 'W': return 'U';
        case 's': case 'S': return 'D';
        case 0x1b: {
            // Arrows arrive as ESC [ A..D (or ESC O A..D).
            const int second = ReadByte();
            if (second != '[' && second != 'O') return second < 0 ? -1 : 0;
            switch (ReadByte()) {
                case 'A': return 'U';
                case 'B': return 'D';
                case 'C': return 'R';
                case 'D': return 'L';
                default: return 0;
            }
        }
        default: return 0;
    }
}

void Show(const PuzzleRun& run, bool clear) {
    if (clear) std::cout << "\x1b[H\x1b[2J";
    std::cout << run.level().name << "\n\n" << BoardText::Draw(run.level())
              << "\narrows or WASD to move, z to undo (Z: all the way), r to restart, q to quit\n"
              << std::flush;
}

}  // namespace

int PlayInTerminal(PuzzleRun& run) {
    RawMode raw;
    Show(run, raw.active());
    while (!run.ended()) {
        const int move = ReadMove();
        if (move < 0 || move == 'q') break;
        if (move == 0) continue;
        std::vector<PuzzleRun::Move> steps;
        if (!PuzzleRun::ParseMoves(std::string(1, static_cast<char>(move)), &steps).empty()) continue;
        for (const PuzzleRun::Move& step : steps) run.Play(step);
        Show(run, raw.active());
    }
    if (run.loadRequested()) std::cout << "Solved!\n";
    else if (run.timedOut()) std::cout << "Out of time.\n";
    return 0;
}
