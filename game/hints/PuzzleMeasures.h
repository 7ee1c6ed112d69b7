#pragma once
// What a puzzle asks of a player's thought rather than their walking,
// measured on the solver's whole board graph (docs/CONTENT.md, "The
// measures"), and the difficulty label those figures earn.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/content/LevelFile.h"
#include "game/hints/PuzzleSolver.h"

class PuzzleMeasures {
public:
    PuzzleMeasures() = delete;

    // Boards a hint from a dead end may have to search, at most.
    static constexpr std::size_t kHintBudget = 25'000;

    struct Data {
        // false when a limit stopped the search before the figures that need
        // the whole graph were known; they are then zero.
        bool complete = false;
        std::optional<bool> solvable;  // as the search's: empty when a limit stopped it first
        std::string moves;       // a shortest solution
        int par = 0;             // its steps
        int pushes = 0;          // its steps that move a piece
        double walkingShare = 0;  // (par - pushes) / par
        std::size_t boardsToPar = 0;  // boards the breadth-first search saw before it found par
        std::size_t reachable = 0;
        std::size_t arrangements = 0;       // distinct piece arrangements (boards without the player's cell)
        std::size_t aliveArrangements = 0;  // those with a board from which the walk out is still reachable
        std::size_t deadEnds = 0;           // reachable boards from which it is not
        double deadEndShare = 0;
        std::optional<bool> greedyWins;  // empty: a limit stopped the greedy player
        std::size_t greedySteps = 0;
        int floorCells = 0;  // board cells but walls, the void and fixed pipes (holes and the exit count)
        std::vector<LevelFile::Cell> unreachableFloor;  // covered by no reachable board
        std::vector<LevelFile::Cell> idleFloor;         // covered by no board on a shortest solution
        double idleShare = 0;  // idle floor / floor cells
        double seconds = 0;
    };

    // One walk of the puzzle's whole space (and the greedy player's play),
    // within `options`' limits.
    static Data Measure(const LevelFile::Data& level, const PuzzleSolver::Options& options);
    // The figures of a finished search (countAll, distances, occupancy) and a greedy play.
    static Data FromSearch(const LevelFile::Data& level, const PuzzleSolver::Result& result,
                           const PuzzleSolver::Greedy& greedy);

    // Labels are indexes into IslandFile::kDifficulties (easy .. expert).
    // Empty when the figures meet the label's rule; else what they miss, in words.
    static std::string Contradicts(const Data& measures, int label);
    // The highest label whose rule the figures meet; -1 for none.
    static int LabelOf(const Data& measures);
};
