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
    };

    struct Result {
        // true: solved; false: every reachable board was seen; empty: a limit stopped it.
        std::optional<bool> solvable;
        std::string moves;  // a shortest solution in arrow steps (L R U D)
        int pushes = 0;     // steps of it that push a piece
        std::vector<bool> pushSteps;  // per step of moves: whether it pushes
        std::size_t states = 0;
        double seconds = 0;
    };

    // One step of the search in `run`'s world: `from` shown, then the arrow
    // `step` pressed and settled. A refused step is taken silently, as the
    // game does right after a granted one (the nudge changes nothing but
    // costs frames). True when the step pushed a piece.
    static bool StepFrom(PuzzleRun& run, const BoardSnapshot& from, char step);

    // From the board after the walk-in, or from `from` (a board of this puzzle).
    static Result Solve(const LevelFile::Data& level, const Options& options,
                        const BoardSnapshot* from = nullptr);
};
