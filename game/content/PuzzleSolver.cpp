#include "game/content/PuzzleSolver.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/headless/PuzzleRun.h"

namespace {

constexpr char kSteps[] = {'L', 'R', 'U', 'D'};
constexpr std::size_t kNoParent = std::numeric_limits<std::size_t>::max();
// Below this many boards in a generation one world is quicker than several.
constexpr std::size_t kBoardsPerExtraWorld = 64;

using Clock = std::chrono::steady_clock;

// One world with the puzzle built, walked in and ready to be shown any board.
class Explorer {
public:
    Explorer(const LevelFile::Data& level, float dt) : level_(level) {
        PuzzleRun::Options options;
        options.dt = dt;
        // Searches run far longer than any one play.
        options.maxSeconds = std::numeric_limits<double>::infinity();
        run_ = std::make_unique<PuzzleRun>(options);
        Reopen();
    }
    ~Explorer() {
        run_.reset();
        engine::World::Reset();
    }

    struct Child {
        BoardSnapshot board;
        std::string key;
        bool pushed = false;
        bool won = false;
        bool stuck = false;  // the player can take no more steps (crushed)
        int wet = 0;         // pipe pieces with water in them
    };

    BoardSnapshot Start() { return BoardSnapshot::Take(); }

    // The four steps from `from`.
    void Expand(const BoardSnapshot& from, Child* children) {
        for (int d = 0; d < 4; ++d) {
            Child& child = children[d];
            child.pushed = PuzzleSolver::StepFrom(*run_, from, kSteps[d]);
            if (run_->ended()) {
                child.won = run_->loadRequested().has_value();
                Reopen();
                continue;
            }
            child.board = BoardSnapshot::Take();
            child.key = child.board.Key();
            const Sokoban::PlayerController* player = Player();
            child.stuck = !player || player->isDead;
            child.wet = BoardSnapshot::WetPieces();
        }
    }

private:
    static const Sokoban::PlayerController* Player() { return BoardSnapshot::Player(); }

    void Reopen() {
        run_->Open(level_);
        run_->Settle();
        // Nobody looks at the search's boards: its canvases (the level's
        // buttons, the fader) would only lay themselves out every frame.
        for (engine::Canvas* canvas : engine::World::Current().FindObjectsOfType<engine::Canvas>())
            canvas->gameObject().SetActive(false);
    }

    const LevelFile::Data& level_;
    std::unique_ptr<PuzzleRun> run_;
};

struct Node {
    std::size_t parent = kNoParent;
    char step = 0;
    bool pushed = false;
    bool stuck = false;
};

}  // namespace

bool PuzzleSolver::StepFrom(PuzzleRun& run, const BoardSnapshot& from, char step) {
    from.Show();
    if (Sokoban::PlayerController* player = BoardSnapshot::Player()) player->failingToPush = true;
    run.Press(step);
    bool pushed = false;
    // The pieces a granted step pushes are listed once its first frame has run.
    if (const Sokoban::PlayerController* player = BoardSnapshot::Player())
        pushed = player->isMoving && !player->notActuallyMoving && !player->cubesToMove.empty();
    run.Settle();
    return pushed;
}

namespace {

// What a search looks for: the walk out (always), or also a board it likes
// better than the start (given the start's wet pieces).
using Goal = std::function<bool(const Explorer::Child&, int startWet)>;

struct Found {
    PuzzleSolver::Result result;
    BoardSnapshot board;  // the goal's board (empty for the walk out)
    int wet = 0;          // at the goal, or at the start when none was found
};

// Breadth first from the board after the walk-in, or from `from`, until a step
// walks out or reaches a board `goal` accepts.
Found Search(const LevelFile::Data& level, const PuzzleSolver::Options& options, const BoardSnapshot* from,
             const Goal& goal) {
    const Clock::time_point started = Clock::now();
    Found found;
    PuzzleSolver::Result& result = found.result;
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    auto outOfTime = [&] {
        if (options.cancel && options.cancel->load()) return true;
        return options.seconds > 0 && elapsed() >= options.seconds;
    };

    Explorer main(level, options.dt);
    std::vector<BoardSnapshot> boards;
    std::vector<Node> nodes;
    std::unordered_set<std::string> seen;
    BoardSnapshot start = from ? *from : main.Start();
    if (from && !start.Show()) {
        result.seconds = elapsed();
        return found;
    }
    const int startWet = BoardSnapshot::WetPieces();
    found.wet = startWet;
    seen.insert(start.Key());
    boards.push_back(std::move(start));
    nodes.push_back({});

    auto finish = [&](std::size_t goalParent, char lastStep, Explorer::Child& child) {
        std::string moves(1, lastStep);
        std::vector<bool> pushed(1, child.pushed);
        for (std::size_t n = goalParent; nodes[n].parent != kNoParent; n = nodes[n].parent) {
            moves.push_back(nodes[n].step);
            pushed.push_back(nodes[n].pushed);
        }
        result.moves.assign(moves.rbegin(), moves.rend());
        result.pushSteps.assign(pushed.rbegin(), pushed.rend());
        result.pushes = static_cast<int>(std::count(pushed.begin(), pushed.end(), true));
        result.solvable = true;
        result.states = seen.size();
        found.board = child.board;
        found.wet = child.wet;
    };
    const bool countAll = options.countAll;
    auto searching = [&] { return !result.solvable || countAll; };

    const int threads = std::max(1, options.threads);
    std::size_t begin = 0;
    bool limited = false;
    while (begin < nodes.size() && searching()) {
        const std::size_t end = nodes.size();
        std::vector<Explorer::Child> children((end - begin) * 4);
        std::atomic<std::size_t> next{begin};
        std::atomic<bool> stop{false};
        auto work = [&](Explorer& explorer) {
            while (!stop.load()) {
                const std::size_t n = next.fetch_add(1);
                if (n >= end) return;
                if (outOfTime()) {
                    stop = true;
                    return;
                }
                if (nodes[n].stuck) continue;
                explorer.Expand(boards[n], &children[(n - begin) * 4]);
            }
        };
        const auto extra = static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(threads - 1), (end - begin) / kBoardsPerExtraWorld));
        std::vector<std::thread> helpers;
        for (int t = 0; t < extra; ++t)
            helpers.emplace_back([&] {
                Explorer explorer(level, options.dt);
                work(explorer);
            });
        work(main);
        for (std::thread& helper : helpers) helper.join();
        if (stop.load()) {
            limited = true;
            break;
        }

        // Merged in board order, so the answer never depends on the threads.
        for (std::size_t n = begin; n < end && searching() && !limited; ++n) {
            for (int d = 0; d < 4; ++d) {
                Explorer::Child& child = children[(n - begin) * 4 + d];
                const bool isGoal = child.won || (goal && !child.key.empty() && goal(child, startWet));
                if (isGoal && !result.solvable) {
                    finish(n, kSteps[d], child);
                    if (!countAll) break;
                }
                // The walk out ends the puzzle: nothing follows it.
                if (child.key.empty() || !seen.insert(child.key).second) continue;
                if (options.maxStates > 0 && seen.size() > options.maxStates) {
                    limited = true;
                    break;
                }
                boards.push_back(std::move(child.board));
                nodes.push_back({n, kSteps[d], child.pushed, child.stuck});
            }
        }
        if (limited) break;
        begin = end;
    }
    if (!result.solvable && !limited) result.solvable = false;
    if (!result.solvable || !*result.solvable) result.states = seen.size();
    if (countAll && !limited) result.reachable = seen.size();
    result.seconds = elapsed();
    return found;
}

}  // namespace

PuzzleSolver::Result PuzzleSolver::Solve(const LevelFile::Data& level, const Options& options,
                                         const BoardSnapshot* from) {
    return Search(level, options, from, nullptr).result;
}

PuzzleSolver::Greedy PuzzleSolver::PlayGreedy(const LevelFile::Data& level, const Options& options) {
    const Clock::time_point started = Clock::now();
    Greedy greedy;
    Options each = options;
    each.countAll = false;
    BoardSnapshot here;
    for (;;) {
        if (options.seconds > 0) {
            const double left = options.seconds - std::chrono::duration<double>(Clock::now() - started).count();
            if (left <= 0) break;
            each.seconds = left;
        }
        const Found found = Search(level, each, here.empty() ? nullptr : &here,
                                   [](const Explorer::Child& child, int startWet) { return child.wet > startWet; });
        greedy.states += found.result.states;
        if (!found.result.solvable) break;  // a limit: neither won nor defeated
        if (!*found.result.solvable) {
            greedy.wins = false;
            greedy.wet = found.wet;
            break;
        }
        greedy.moves += found.result.moves;
        if (found.board.empty()) {
            greedy.wins = true;
            break;
        }
        greedy.wet = found.wet;
        here = found.board;
    }
    greedy.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return greedy;
}
