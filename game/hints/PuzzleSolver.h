#pragma once
// A breadth-first search over a puzzle's boards on the game's own rules: each
// board is shown through the level's undo, the player steps through the arrow
// keys as a player's would, and the board the step leaves is taken as the
// next state. A board counts as solved when the player walks out through the
// exit, so every solution found replays to a win.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/hints/BoardSnapshot.h"
#include "game/content/LevelFile.h"

class PuzzleRun;

class PuzzleSolver {
public:
    PuzzleSolver() = delete;

    // The solver's frame: the longest the engine allows. Every animation of a
    // step then settles in a frame or two, and the rules' outcomes stay those
    // of the normal 1/60 s frame (tests compare the two).
    static constexpr float kFrameTime = 1.0f / 3.0f;
    // Game time a step may take to settle; a board still busy after it is
    // kept but not gone on from (the rules never came to rest there).
    static constexpr double kStepSeconds = 60.0;

    struct Options {
        std::size_t maxStates = 2'000'000;  // 0: no limit
        double seconds = 0;                 // wall clock; 0: no limit
        int threads = 1;
        float dt = kFrameTime;
        // Set from another thread to stop the search (it then reports a limit).
        const std::atomic<bool>* cancel = nullptr;
        // Search on after the first solution until every reachable board is seen.
        bool countAll = false;
        // With countAll: also every reachable board's fewest steps to the walk out (distances).
        bool distances = false;
        // With distances: also the cells each board's player and pipe cells stand on.
        bool occupancy = false;
    };

    // A board's distance when no step sequence from it walks out, and when
    // that is not known (a step on the way never came to rest).
    static constexpr int kDeadEnd = -1;
    static constexpr int kUnknown = -2;
    struct Distance {
        std::string key;  // BoardSnapshot::Key()
        int steps = 0;    // fewest steps to the walk out (1: the next step walks out), kDeadEnd or kUnknown
        int fromStart = 0;  // fewest steps from the start to this board
        // occupancy: the board cells (row * width + col) its player and pipe cells stand on, sorted.
        std::vector<std::uint16_t> cells;
        // occupancy: what the boards its winning steps end on cover (a win
        // ends the puzzle, so those boards are never kept), sorted.
        std::vector<std::uint16_t> wonCells;
    };

    struct Result {
        // true: solved; false: every reachable board was seen; empty: a limit stopped it.
        std::optional<bool> solvable;
        std::string moves;  // a shortest solution in arrow steps (L R U D)
        int pushes = 0;     // steps of it that push a piece
        std::vector<bool> pushSteps;  // per step of moves: whether it pushes
        std::size_t states = 0;  // boards seen until the first solution
        std::size_t tried = 0;   // steps taken by the search (four from each board it went on from)
        std::size_t unsettled = 0;  // steps that never settled within kStepSeconds
        // countAll: every board reachable from the start (0 when a limit stopped the count).
        std::size_t reachable = 0;
        // distances: every reachable board, in the order the search saw them
        // (empty when a limit stopped the count).
        std::vector<Distance> distances;
        double seconds = 0;
    };

    // A greedy player: from each board it walks the fewest steps to the
    // nearest board with more pipe pieces wet than now (or out through the
    // open exit), commits to it and never undoes. It is defeated when neither
    // can be reached any more. Water only rises, so it stops after at most as
    // many searches as the puzzle has pipes; each search keeps to `options`'
    // board limit, and `seconds` is for the whole play.
    struct Greedy {
        // true: walked out; false: defeated; empty: a limit stopped a search.
        std::optional<bool> wins;
        std::string moves;  // every step it took
        int wet = 0;        // pipe pieces wet where it ended (or when it walked out)
        std::size_t states = 0;  // boards its searches saw, all told
        double seconds = 0;
    };
    static Greedy PlayGreedy(const LevelFile::Data& level, const Options& options);

    // Nobody looks at a search's world: turns off in the current one all that
    // only a viewer needs (drawing, canvases, shadows, the figure's pose).
    static void HideFromView();

    // One step of the search in `run`'s world: `from` shown, then the arrow
    // `step` pressed and settled. A refused step is taken silently, as the
    // game does right after a granted one (the nudge changes nothing but
    // costs frames). True when the step pushed a piece. `settled` (when
    // given) tells whether the board came to rest; `stop` is asked after
    // every frame of the step and ends it early.
    static bool StepFrom(PuzzleRun& run, const BoardSnapshot& from, char step, bool* settled = nullptr,
                         const std::function<bool()>& stop = nullptr);
    // The steps in the order the search tries them.
    static constexpr char kSteps[] = {'L', 'R', 'U', 'D'};

    // A run of `level` in the current world as the search steps it: built,
    // walked in and hidden from view. Reopen builds it afresh (after a walk
    // out, or a step that never came to rest).
    static std::unique_ptr<PuzzleRun> OpenRun(const LevelFile::Data& level, float dt = kFrameTime);
    static void Reopen(PuzzleRun& run, const LevelFile::Data& level);

    // From the board after the walk-in, or from `from` (a board of this puzzle).
    static Result Solve(const LevelFile::Data& level, const Options& options,
                        const BoardSnapshot* from = nullptr);

    // The same search, run a little at a time where no thread can take it (a
    // hint spread over a browser's frames): it sees the same boards in the
    // same order, so it gives the same answer. It builds the puzzle in the
    // current world (resetting it) and must be advanced and ended there.
    class Search {
    public:
        // Also stops at the first board with `wet` pipe pieces wet that this
        // accepts, given the start's (the greedy player's next board).
        using Better = std::function<bool(int wet, int startWet)>;

        Search(const LevelFile::Data& level, const Options& options, const BoardSnapshot* from = nullptr,
               Better better = nullptr);
        ~Search();
        Search(const Search&) = delete;
        Search& operator=(const Search&) = delete;

        // Goes on from at most `boards` more boards (0: until it ends); true
        // once it has its answer.
        bool Advance(std::size_t boards);
        bool done() const;
        // Complete once done.
        const Result& result() const;
        // Where it ended: the board `better` accepted (empty for the walk
        // out or none) and its wet pieces (the start's when none).
        const BoardSnapshot& goal() const;
        int goalWet() const;

    private:
        struct State;
        std::unique_ptr<State> state_;
    };
};
