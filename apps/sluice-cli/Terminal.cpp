#include "apps/sluice-cli/Terminal.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The terminal as we found it, for the signal handlers as well as the normal
// way out. Only async-signal-safe calls touch it from a handler.
termios gSaved{};
termios gRawSettings{};
volatile std::sig_atomic_t gRaw = 0;

constexpr int kLeavingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void RestoreTerminal() {
    if (gRaw) tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
    gRaw = 0;
}

// Put the terminal back, then die of the signal as we would have anyway.
extern "C" void LeaveOnSignal(int signal) {
    RestoreTerminal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Ctrl+Z: the shell gets its terminal back while we are stopped, and we
// take raw keys again when continued.
extern "C" void StopOnSignal(int) {
    const bool wasRaw = gRaw != 0;
    RestoreTerminal();
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
    // Continued.
    std::signal(SIGTSTP, StopOnSignal);
    if (wasRaw) gRaw = tcsetattr(STDIN_FILENO, TCSANOW, &gRawSettings) == 0;
}

// Raw keys for as long as it lives; the terminal is put back however we
// leave: normally, by an exception, or by Ctrl+C, a hang-up or a kill.
class RawMode {
public:
    RawMode() {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &gSaved) != 0) return;
        for (const int signal : kLeavingSignals) std::signal(signal, LeaveOnSignal);
        termios raw = gSaved;
        // Signals stay on (ISIG): Ctrl+C leaves through the handler.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        gRawSettings = raw;
        std::signal(SIGTSTP, StopOnSignal);
        gRaw = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    ~RawMode() {
        RestoreTerminal();
        for (const int signal : kLeavingSignals) std::signal(signal, SIG_DFL);
        std::signal(SIGTSTP, SIG_DFL);
    }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;
    bool active() const { return gRaw != 0; }
};

// How long the rest of an escape sequence may take to arrive: a terminal
// sends it in one write, a person pressing Esc then a key is far slower.
constexpr int kSequenceMillis = 50;

class Keys {
public:
    // The next byte, waiting at most `millis` (-1: for ever); -1 when none
    // came in time or the input ended.
    int Next(int millis = -1) {
        if (pending_ >= 0) {
            const int c = pending_;
            pending_ = -1;
            return c;
        }
        if (millis >= 0) {
            pollfd in{STDIN_FILENO, POLLIN, 0};
            if (poll(&in, 1, millis) <= 0) return -1;
        }
        unsigned char c = 0;
        return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
    }
    void PutBack(int c) { pending_ = c; }

private:
    int pending_ = -1;
};

// A step of the move list ('L' 'R' 'U' 'D', 'z' 'Z' 'r'), 'q' to quit, 0 for a
// key that does nothing, -1 at the end of input.
int ReadMove(Keys& keys) {
    const int c = keys.Next();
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
            // Arrows arrive as ESC [ A..D (or ESC O A..D) at once; an Esc on
            // its own does nothing and never eats the key after it.
            const int second = keys.Next(kSequenceMillis);
            if (second != '[' && second != 'O') {
                if (second >= 0) keys.PutBack(second);
                return 0;
            }
            int last = keys.Next(kSequenceMillis);
            // Longer sequences (ESC [ 1 ; 5 A) end with a letter or '~'.
            while (last >= 0 && ((last >= '0' && last <= '9') || last == ';'))
                last = keys.Next(kSequenceMillis);
            switch (last) {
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
    std::cout << run.level().name << "\n\n" << run.DrawBoard()
              << "\narrows or WASD to move, z to undo (Z: all the way), r to restart, q to quit\n"
              << std::flush;
}

}  // namespace

int PlayInTerminal(PuzzleRun& run) {
    RawMode raw;
    Keys keys;
    Show(run, raw.active());
    while (!run.ended()) {
        const int move = ReadMove(keys);
        if (move < 0 || move == 'q') break;
        if (move == 0) continue;
        std::vector<PuzzleRun::Move> steps;
        if (!PuzzleRun::ParseMoves(std::string(1, static_cast<char>(move)), &steps).empty()) continue;
        for (const PuzzleRun::Move& step : steps) run.Play(step);
        // The winning step ends the run; its frame is the solved board.
        Show(run, raw.active());
    }
    if (run.loadRequested()) std::cout << "Solved!\n";
    else if (run.timedOut()) std::cout << "Out of time.\n";
    return 0;
}
