#include "game/hints/PuzzleMeasures.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "game/content/IslandFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// The key's first three values are the player's cell (BoardSnapshot::Key);
// the rest is where the pieces lie.
constexpr std::size_t kPlayerKeyChars = 3;

// Where the player or a movable piece may ever be: not walls or the void,
// and not the fixed start and end pipes (always covered by themselves).
bool IsFloorCell(Sokoban::TileTypes type) {
    using Sokoban::TileTypes;
    const bool fixedPipe = type >= TileTypes::P_StartUp && type <= TileTypes::P_EndLeft;
    return type != TileTypes::Empty && type != TileTypes::Wall && !fixedPipe;
}

struct Rule {
    bool greedyDefeated = false;
    int pushes = 0;
    int mostPushes = -1;  // -1: no most
    std::size_t boardsToPar = 0;
    bool losable = false;
};

// Each label's rule, in IslandFile::kDifficulties' order (docs/CONTENT.md).
constexpr Rule kRules[] = {
    {false, 0, 6, 0, false},     // easy: the greedy player wins, pushes <= 6
    {true, 3, -1, 0, true},      // medium
    {true, 6, -1, 800, true},    // hard
    {true, 9, -1, 2000, true},   // expert
};
static_assert(std::size(kRules) == IslandFile::kDifficulties.size());

}  // namespace

PuzzleMeasures::Data PuzzleMeasures::FromSearch(const LevelFile::Data& level, const PuzzleSolver::Result& result,
                                                const PuzzleSolver::Greedy& greedy) {
    Data m;
    m.solvable = result.solvable;
    m.moves = result.moves;
    m.par = static_cast<int>(result.moves.size());
    m.pushes = result.pushes;
    m.walkingShare = m.par > 0 ? static_cast<double>(m.par - m.pushes) / m.par : 0.0;
    m.boardsToPar = result.states;
    m.greedyWins = greedy.wins;
    m.greedySteps = greedy.moves.size();
    m.seconds = result.seconds + greedy.seconds;

    const int width = level.Width();
    std::vector<bool> floor(static_cast<std::size_t>(width * level.Height()), false);
    for (int row = 0; row < level.Height(); ++row)
        for (int col = 0; col < width; ++col)
            if (IsFloorCell(level.TypeAt(col, row))) {
                floor[static_cast<std::size_t>(row * width + col)] = true;
                ++m.floorCells;
            }

    if (!m.solvable.value_or(false) || result.distances.empty()) return m;
    m.complete = true;
    m.reachable = result.distances.size();
    // Per arrangement: whether some board of it can still walk out.
    std::unordered_map<std::string, bool> arrangements;
    std::vector<bool> reached(floor.size(), false), onPath(floor.size(), false), lesson(floor.size(), false);
    // A puzzle that teaches undo keeps dead ends on purpose: the floor only
    // they cover is its lesson, not idle.
    const bool teachesUndo = level.tutorial && std::any_of(level.tutorial->volumes.begin(), level.tutorial->volumes.end(),
                                                           [](const LevelFile::HintVolume& v) { return v.undo; });
    for (const PuzzleSolver::Distance& board : result.distances) {
        const bool dead = board.steps == PuzzleSolver::kDeadEnd;
        if (dead) ++m.deadEnds;
        bool& alive = arrangements[board.key.substr(std::min(board.key.size(), kPlayerKeyChars))];
        alive = alive || !dead;
        // A board lies on a shortest solution when the steps to it and from it add up to par.
        const bool shortest = board.steps > 0 && board.fromStart + board.steps == m.par;
        for (const std::uint16_t cell : board.cells) {
            reached[cell] = true;
            if (shortest) onPath[cell] = true;
            if (dead && teachesUndo) lesson[cell] = true;
        }
        // Its winning steps take one step more: they end a shortest solution when it lies on one.
        for (const std::uint16_t cell : board.wonCells) {
            reached[cell] = true;
            if (shortest) onPath[cell] = true;
        }
    }
    // The player walks in and out over the exit cell on every solution,
    // though no board keeps them standing there.
    const LevelFile::Cell exit = level.exit.at;
    if (exit.col >= 0 && exit.col < width && exit.row >= 0 && exit.row < level.Height()) {
        reached[static_cast<std::size_t>(exit.row * width + exit.col)] = true;
        onPath[static_cast<std::size_t>(exit.row * width + exit.col)] = true;
    }
    m.arrangements = arrangements.size();
    for (const auto& [arrangement, alive] : arrangements)
        if (alive) ++m.aliveArrangements;
    m.deadEndShare = static_cast<double>(m.deadEnds) / static_cast<double>(m.reachable);
    for (std::size_t cell = 0; cell < floor.size(); ++cell) {
        if (!floor[cell]) continue;
        const LevelFile::Cell at{static_cast<int>(cell) % width, static_cast<int>(cell) / width, 0};
        if (!reached[cell]) m.unreachableFloor.push_back(at);
        if (!onPath[cell] && !lesson[cell]) m.idleFloor.push_back(at);
    }
    m.idleShare = m.floorCells > 0 ? static_cast<double>(m.idleFloor.size()) / m.floorCells : 0.0;
    return m;
}

PuzzleMeasures::Data PuzzleMeasures::Measure(const LevelFile::Data& level, const PuzzleSolver::Options& options) {
    PuzzleSolver::Options all = options;
    all.countAll = true;
    all.distances = true;
    all.occupancy = true;
    const PuzzleSolver::Result result = PuzzleSolver::Solve(level, all);
    const PuzzleSolver::Greedy greedy = PuzzleSolver::PlayGreedy(level, options);
    return FromSearch(level, result, greedy);
}

std::string PuzzleMeasures::Contradicts(const Data& m, int label) {
    if (label < 0 || label >= static_cast<int>(std::size(kRules))) return {};
    if (!m.complete) return "its measures are not known (a limit stopped the search)";
    if (!m.greedyWins) return "the greedy player was stopped by the limits";
    const Rule& rule = kRules[label];
    std::string missed;
    const auto miss = [&](const std::string& what) { missed += (missed.empty() ? "" : "; ") + what; };
    if (rule.greedyDefeated && *m.greedyWins) miss("the greedy player wins");
    if (!rule.greedyDefeated && !*m.greedyWins) miss("the greedy player is defeated");
    if (m.pushes < rule.pushes) miss("pushes " + std::to_string(m.pushes) + " < " + std::to_string(rule.pushes));
    if (rule.mostPushes >= 0 && m.pushes > rule.mostPushes)
        miss("pushes " + std::to_string(m.pushes) + " > " + std::to_string(rule.mostPushes));
    if (m.boardsToPar < rule.boardsToPar)
        miss("boards to par " + std::to_string(m.boardsToPar) + " < " + std::to_string(rule.boardsToPar));
    if (rule.losable && m.deadEnds == 0) miss("dead-end share 0 (cannot be lost)");
    return missed;
}

int PuzzleMeasures::LabelOf(const Data& m) {
    for (int label = static_cast<int>(std::size(kRules)) - 1; label >= 0; --label)
        if (m.complete && m.greedyWins && Contradicts(m, label).empty()) return label;
    return -1;
}
