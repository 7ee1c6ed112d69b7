#pragma once
// A breadth-first search over a puzzle's boards on the game's own rules: each
// board is shown through the level's undo, the player steps through the arrow
// keys as a player's would, and the board the step leaves is taken as the
// next state. A board counts as solved when the player walks out through the
// exit, so every solution found replays to a win.
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/content/BoardSnapshot.h"
#include "game/content/LevelFile.h"

class PuzzleRun;

class PuzzleSolver {
public:
    PuzzleSolver() = delete;

    // The solver's frame: the longest the engine allows. Every animation of a
    // step then settles in a frame or two, and the rules' outcomes stay those
    // of the normal 1/60 s frame (tests compare the two).
    static constexpr float kFrameTime = 1.0f / 3.0f;

    struct Options {
        std::size_t maxStates = 2'000'000;  // 0: no limit
        double seconds = 0;                 // wall clock; 0: no limit
        int threads = 1;
        float dt = kFrameTime;
        // Set from another thread to stop the search (it then reports a limit).
        const std::atomic<bool>* cancel = nullptr;
        // Search on after the first solution until every reachable board is seen.
        bool countAll = false;
    };

    struct Result {
        // true: solved; false: every reachable board was seen; empty: a limit stopped it.
        std::optional<bool> solvable;
        std::string moves;  // a shortest solution in arrow steps (L R U D)
        int pushes = 0;     // steps of it that push a piece
        std::vector<bool> pushSteps;  // per step of moves: whether it pushes
        std::size_t states = 0;  // boards seen until the first solution
        // countAll: every board reachable from the start (0 when a limit stopped the count).
        std::size_t reachable = 0;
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

    // One step of the search in `run`'s world: `from` shown, then the arrow
    // `step` pressed and settled. A refused step is taken silently, as the
    // game does right after a granted one (the nudge changes nothing but
    // costs frames). True when the step pushed a piece.
    static bool StepFrom(PuzzleRun& run, const BoardSnapshot& from, char step);

    // From the board after the walk-in, or from `from` (a board of this puzzle).
    static Result Solve(const LevelFile::Data& level, const Options& options,
                        const BoardSnapshot* from = nullptr);
};
