#include "game/hints/PuzzleSolver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/scene/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "game/board/BoardShadows.h"
#include "game/board/PlayerPose.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/play/PuzzleRun.h"

namespace {

constexpr const char* kSteps = PuzzleSolver::kSteps;
constexpr std::size_t kNoParent = std::numeric_limits<std::size_t>::max();
// Below this many boards in a generation one world is quicker than several.
constexpr std::size_t kBoardsPerExtraWorld = 64;

using Clock = std::chrono::steady_clock;

// One world with the puzzle built, walked in and ready to be shown any board.
// Board cells (row * width + col) a board covers, sorted and each once;
// cells off the board (the player walking out) are left out.
class CoveredCells {
public:
    explicit CoveredCells(const LevelFile::Data& level) : width_(level.Width()), height_(level.Height()) {}

    void Add(int col, int row) {
        if (col >= 0 && col < width_ && row >= 0 && row < height_)
            cells_.push_back(static_cast<std::uint16_t>(row * width_ + col));
    }
    std::vector<std::uint16_t> Sorted() && {
        std::sort(cells_.begin(), cells_.end());
        cells_.erase(std::unique(cells_.begin(), cells_.end()), cells_.end());
        return std::move(cells_);
    }

    // What the current world's player and pipe cells stand on.
    static std::vector<std::uint16_t> OfWorld(const LevelFile::Data& level) {
        CoveredCells cells(level);
        for (const engine::Vec3& at : BoardSnapshot::CoveredCells())
            cells.Add(static_cast<int>(std::lround(at.x)) + level.Width() / 2,
                      level.Height() / 2 - static_cast<int>(std::lround(at.y)));
        return std::move(cells).Sorted();
    }
    // The same from a board as the run reports it (PuzzleRun::State).
    static std::vector<std::uint16_t> OfState(const LevelFile::Data& level, const nlohmann::ordered_json& state) {
        CoveredCells cells(level);
        const auto add = [&](const nlohmann::ordered_json& cell) {
            if (cell.is_array() && cell.size() >= 2 && cell[0].is_number_integer() && cell[1].is_number_integer())
                cells.Add(cell[0].get<int>(), cell[1].get<int>());
        };
        if (state.contains("player") && state["player"].contains("cell")) add(state["player"]["cell"]);
        if (state.contains("pieces"))
            for (const auto& piece : state["pieces"])
                if (piece.contains("cells"))
                    for (const auto& cell : piece["cells"]) add(cell);
        return std::move(cells).Sorted();
    }

private:
    int width_, height_;
    std::vector<std::uint16_t> cells_;
};

class Explorer {
public:
    Explorer(const LevelFile::Data& level, float dt, bool occupancy = false)
        : level_(level), occupancy_(occupancy), run_(PuzzleSolver::OpenRun(level, dt)) {}
    ~Explorer() {
        run_.reset();
        engine::World::Reset();
    }

    struct Child {
        BoardSnapshot board;
        std::string key;
        bool pushed = false;
        bool won = false;
        bool stuck = false;  // the player can take no more steps (crushed), or the step never settled
        bool unsettled = false;
        int wet = 0;         // pipe pieces with water in them
        std::vector<std::uint16_t> cells;  // with occupancy: what the board covers
    };

    BoardSnapshot Start() { return BoardSnapshot::Take(); }

    // The four steps from `from`; false when `stop` cut one short.
    bool Expand(const BoardSnapshot& from, Child* children, const std::function<bool()>& stop) {
        for (int d = 0; d < 4; ++d) {
            Child& child = children[d];
            bool settled = true;
            child.pushed = PuzzleSolver::StepFrom(*run_, from, kSteps[d], &settled, stop);
            if (!settled && stop && stop()) {
                Reopen();
                return false;
            }
            if (!settled) {
                // Still busy: what is under way lives outside any snapshot, so
                // start the world afresh rather than carry it to the next board.
                child.board = BoardSnapshot::Take();
                child.key = child.board.Key();
                child.stuck = true;
                child.unsettled = true;
                child.wet = BoardSnapshot::WetPieces();
                Reopen();
                continue;
            }
            if (run_->ended()) {
                child.won = run_->loadRequested().has_value();
                // The winning step's board is never kept (nothing follows
                // it), but what it covers is the solution's last picture: the
                // run read it in the frame that asked for the next scene.
                if (occupancy_ && child.won) child.cells = CoveredCells::OfState(level_, run_->State());
                Reopen();
                continue;
            }
            child.board = BoardSnapshot::Take();
            child.key = child.board.Key();
            const Sokoban::PlayerController* player = Player();
            child.stuck = !player || player->isDead;
            child.wet = BoardSnapshot::WetPieces();
            if (occupancy_) child.cells = CoveredCells::OfWorld(level_);
        }
        return true;
    }

private:
    static const Sokoban::PlayerController* Player() { return BoardSnapshot::Player(); }

    void Reopen() { PuzzleSolver::Reopen(*run_, level_); }

    const LevelFile::Data& level_;
    bool occupancy_ = false;
    std::unique_ptr<PuzzleRun> run_;
};

struct Node {
    std::size_t parent = kNoParent;
    int depth = 0;  // steps from the start
    char step = 0;
    bool pushed = false;
    bool stuck = false;
    bool unsettled = false;
};

// What a step from a board led to, for the distances: a board's index, or these.
constexpr std::size_t kNoChild = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kWalkOut = kNoChild - 1;
constexpr std::size_t kUnsettled = kNoChild - 2;

// Every board's fewest steps to the walk out, by a breadth-first pass back
// from the boards whose step walks out. A board that cannot get there is a
// dead end, unless it can reach a board whose step never came to rest (the
// search never went on from that one, so nothing is proven).
std::vector<int> DistancesOf(const std::vector<std::array<std::size_t, 4>>& children, const std::vector<Node>& nodes) {
    const std::size_t count = children.size();
    // Each board's parents, packed: start[n]..start[n + 1] index into parents.
    std::vector<std::size_t> start(count + 1, 0);
    for (const auto& steps : children)
        for (const std::size_t child : steps)
            if (child < count) ++start[child + 1];
    for (std::size_t n = 0; n < count; ++n) start[n + 1] += start[n];
    std::vector<std::size_t> parents(start[count]);
    std::vector<std::size_t> filled(start.begin(), start.end() - 1);
    for (std::size_t n = 0; n < count; ++n)
        for (const std::size_t child : children[n])
            if (child < count) parents[filled[child]++] = n;

    std::vector<int> distance(count, PuzzleSolver::kDeadEnd);
    const auto leadsTo = [&](std::size_t n, std::size_t what) {
        return std::find(children[n].begin(), children[n].end(), what) != children[n].end();
    };
    // From the boards `seed` picks, back through every parent still called a
    // dead end, giving each what `next` makes of its child's distance.
    const auto spread = [&](auto seed, int first, auto next) {
        std::vector<std::size_t> queue;
        for (std::size_t n = 0; n < count; ++n)
            if (distance[n] == PuzzleSolver::kDeadEnd && seed(n)) {
                distance[n] = first;
                queue.push_back(n);
            }
        for (std::size_t q = 0; q < queue.size(); ++q)
            for (std::size_t p = start[queue[q]]; p < start[queue[q] + 1]; ++p)
                if (distance[parents[p]] == PuzzleSolver::kDeadEnd) {
                    distance[parents[p]] = next(distance[queue[q]]);
                    queue.push_back(parents[p]);
                }
    };
    spread([&](std::size_t n) { return leadsTo(n, kWalkOut); }, 1, [](int d) { return d + 1; });
    spread([&](std::size_t n) { return nodes[n].unsettled || leadsTo(n, kUnsettled); }, PuzzleSolver::kUnknown,
           [](int) { return PuzzleSolver::kUnknown; });
    return distance;
}

}  // namespace

void PuzzleSolver::HideFromView() {
    // Canvases (the level's buttons, the fader) would only lay themselves out
    // every frame; frames, shadows and the figure's pose are only looks.
    engine::World& world = engine::World::Current();
    for (engine::Canvas* canvas : world.FindObjectsOfType<engine::Canvas>()) canvas->gameObject().SetActive(false);
    world.Get<engine::RenderSystem>().SetDrawing(false);
    for (BoardShadows* shadows : world.FindObjectsOfType<BoardShadows>()) shadows->SetEnabled(false);
    for (PlayerPose* pose : world.FindObjectsOfType<PlayerPose>()) pose->SetEnabled(false);
}

std::unique_ptr<PuzzleRun> PuzzleSolver::OpenRun(const LevelFile::Data& level, float dt) {
    PuzzleRun::Options options;
    options.dt = dt;
    // Searches run far longer than any one play.
    options.maxSeconds = std::numeric_limits<double>::infinity();
    options.maxSettleSeconds = kStepSeconds;
    auto run = std::make_unique<PuzzleRun>(options);
    Reopen(*run, level);
    return run;
}

void PuzzleSolver::Reopen(PuzzleRun& run, const LevelFile::Data& level) {
    run.Open(level);
    run.Settle();
    HideFromView();
}

bool PuzzleSolver::StepFrom(PuzzleRun& run, const BoardSnapshot& from, char step, bool* settled,
                            const std::function<bool()>& stop) {
    from.Show();
    if (Sokoban::PlayerController* player = BoardSnapshot::Player()) player->failingToPush = true;
    run.Press(step);
    bool pushed = false;
    // The pieces a granted step pushes are listed once its first frame has run.
    if (const Sokoban::PlayerController* player = BoardSnapshot::Player())
        pushed = player->isMoving && !player->notActuallyMoving && !player->cubesToMove.empty();
    const bool rested = run.Settle(stop);
    if (settled) *settled = rested;
    return pushed;
}

struct PuzzleSolver::Search::State {
    State(const LevelFile::Data& level, const Options& options)
        : level(level), options(options), main(level, options.dt, Occupancy(options)) {}

    static bool Occupancy(const Options& options) { return options.countAll && options.distances && options.occupancy; }

    const LevelFile::Data& level;
    Options options;
    Better better;
    Explorer main;
    std::vector<BoardSnapshot> boards;
    std::vector<Node> nodes;
    // Each board's key and index into boards.
    std::unordered_map<std::string, std::size_t> seen;
    // distances: where each board's four steps led.
    std::vector<std::array<std::size_t, 4>> children;
    // occupancy: what each board covers, and what the boards its winning steps end on cover.
    std::vector<std::vector<std::uint16_t>> cells;
    std::unordered_map<std::size_t, std::vector<std::uint16_t>> wonCells;
    std::size_t next = 0;  // the next board to go on from
    int startWet = 0;
    bool found = false;
    bool limited = false;
    bool finished = false;
    double seconds = 0;  // spent in the search so far
    std::size_t tried = 0;
    Result result;
    BoardSnapshot goal;
    int goalWet = 0;

    bool OutOfTime(Clock::time_point since) const {
        if (options.cancel && options.cancel->load()) return true;
        return options.seconds > 0 && seconds + std::chrono::duration<double>(Clock::now() - since).count() >= options.seconds;
    }

    void Reached(std::size_t parent, char lastStep, const Explorer::Child& child) {
        std::string moves(1, lastStep);
        std::vector<bool> pushed(1, child.pushed);
        for (std::size_t n = parent; nodes[n].parent != kNoParent; n = nodes[n].parent) {
            moves.push_back(nodes[n].step);
            pushed.push_back(nodes[n].pushed);
        }
        result.moves.assign(moves.rbegin(), moves.rend());
        result.pushSteps.assign(pushed.rbegin(), pushed.rend());
        result.pushes = static_cast<int>(std::count(pushed.begin(), pushed.end(), true));
        result.solvable = true;
        result.states = seen.size();
        goal = child.board;
        goalWet = child.wet;
        found = true;
    }

    void Finish() {
        finished = true;
        // A board never gone on from (a step that never settled) leaves it unproven.
        if (!result.solvable && !limited && result.unsettled == 0) result.solvable = false;
        if (!result.solvable || !*result.solvable) result.states = seen.size();
        if (options.countAll && !limited) result.reachable = seen.size();
        if (options.countAll && options.distances && !limited) {
            children.resize(nodes.size(), {kNoChild, kNoChild, kNoChild, kNoChild});
            const std::vector<int> distance = DistancesOf(children, nodes);
            result.distances.resize(nodes.size());
            for (const auto& [key, n] : seen) {
                PuzzleSolver::Distance& d = result.distances[n];
                d.key = key;
                d.steps = distance[n];
                d.fromStart = nodes[n].depth;
                if (n < cells.size()) d.cells = std::move(cells[n]);
                if (const auto won = wonCells.find(n); won != wonCells.end()) {
                    d.wonCells = std::move(won->second);
                    std::sort(d.wonCells.begin(), d.wonCells.end());
                    d.wonCells.erase(std::unique(d.wonCells.begin(), d.wonCells.end()), d.wonCells.end());
                }
            }
        }
        result.tried = tried;
        result.seconds = seconds;
    }

    // Goes on from boards [next, end), in parallel when asked, then takes
    // their children in board order, so the answer never depends on the
    // threads or on how the boards were shared out.
    void Expand(std::size_t end, Clock::time_point since) {
        const std::size_t begin = next;
        std::vector<Explorer::Child> children((end - begin) * 4);
        std::atomic<std::size_t> at{begin};
        std::atomic<bool> stop{false};
        std::atomic<std::size_t> steps{0};
        auto work = [&](Explorer& explorer) {
            while (!stop.load()) {
                const std::size_t n = at.fetch_add(1);
                if (n >= end) return;
                if (OutOfTime(since)) {
                    stop = true;
                    return;
                }
                if (nodes[n].stuck) continue;
                // A long step checks the clock too, not only between boards.
                if (!explorer.Expand(boards[n], &children[(n - begin) * 4], [&] { return OutOfTime(since); })) {
                    stop = true;
                    return;
                }
                steps.fetch_add(4, std::memory_order_relaxed);
            }
        };
        const int threads = std::max(1, options.threads);
        const auto extra = static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(threads - 1), (end - begin) / kBoardsPerExtraWorld));
        std::vector<std::thread> helpers;
        for (int t = 0; t < extra; ++t)
            helpers.emplace_back([&] {
                Explorer explorer(level, options.dt, Occupancy(options));
                work(explorer);
            });
        work(main);
        for (std::thread& helper : helpers) helper.join();
        tried += steps.load();
        if (stop.load()) {
            limited = true;
            return;
        }
        const bool countAll = options.countAll;
        const bool graph = countAll && options.distances;
        if (graph) this->children.resize(end, {kNoChild, kNoChild, kNoChild, kNoChild});
        for (std::size_t n = begin; n < end && (!found || countAll) && !limited; ++n) {
            if (nodes[n].stuck) continue;
            for (int d = 0; d < 4; ++d) {
                Explorer::Child& child = children[(n - begin) * 4 + d];
                if (child.unsettled) ++result.unsettled;
                const bool isGoal = child.won || (better && !child.key.empty() && better(child.wet, startWet));
                if (isGoal && !found) {
                    Reached(n, kSteps[d], child);
                    if (!countAll) break;
                }
                if (graph && child.won) this->children[n][d] = kWalkOut;
                if (child.won && Occupancy(options)) {
                    std::vector<std::uint16_t>& won = wonCells[n];
                    won.insert(won.end(), child.cells.begin(), child.cells.end());
                }
                // The walk out ends the puzzle: nothing follows it.
                if (child.key.empty()) continue;
                const auto [at, added] = seen.try_emplace(child.key, boards.size());
                if (graph) this->children[n][d] = child.unsettled ? kUnsettled : at->second;
                if (!added) continue;
                if (options.maxStates > 0 && seen.size() > options.maxStates) {
                    limited = true;
                    break;
                }
                boards.push_back(std::move(child.board));
                nodes.push_back({n, nodes[n].depth + 1, kSteps[d], child.pushed, child.stuck, child.unsettled});
                if (Occupancy(options)) cells.push_back(std::move(child.cells));
            }
        }
        next = end;
    }
};

PuzzleSolver::Search::Search(const LevelFile::Data& level, const Options& options, const BoardSnapshot* from,
                             Better better) {
    const Clock::time_point since = Clock::now();
    state_ = std::make_unique<State>(level, options);
    State& s = *state_;
    s.better = std::move(better);
    BoardSnapshot start = from ? *from : s.main.Start();
    if (from && !start.Show()) {
        // Another puzzle's board: nothing to search.
        s.finished = true;
        s.seconds = std::chrono::duration<double>(Clock::now() - since).count();
        s.result.seconds = s.seconds;
        return;
    }
    s.startWet = BoardSnapshot::WetPieces();
    s.goalWet = s.startWet;
    if (State::Occupancy(options)) s.cells.push_back(CoveredCells::OfWorld(level));
    s.seen.emplace(start.Key(), 0);
    s.boards.push_back(std::move(start));
    s.nodes.push_back({});
    s.seconds = std::chrono::duration<double>(Clock::now() - since).count();
}

PuzzleSolver::Search::~Search() = default;

bool PuzzleSolver::Search::Advance(std::size_t boards) {
    State& s = *state_;
    const Clock::time_point since = Clock::now();
    std::size_t gone = 0;
    while (!s.finished) {
        if (s.next >= s.nodes.size() || (s.found && !s.options.countAll) || s.limited) {
            s.Finish();
            break;
        }
        if (boards > 0 && gone >= boards) break;
        // Everything queued is one generation: threads share it out.
        std::size_t end = s.nodes.size();
        if (boards > 0) end = std::min(end, s.next + (boards - gone));
        gone += end - s.next;
        s.Expand(end, since);
    }
    s.seconds += std::chrono::duration<double>(Clock::now() - since).count();
    if (s.finished) s.result.seconds = s.seconds;
    return s.finished;
}

bool PuzzleSolver::Search::done() const { return state_->finished; }
const PuzzleSolver::Result& PuzzleSolver::Search::result() const { return state_->result; }
const BoardSnapshot& PuzzleSolver::Search::goal() const { return state_->goal; }
int PuzzleSolver::Search::goalWet() const { return state_->goalWet; }

PuzzleSolver::Result PuzzleSolver::Solve(const LevelFile::Data& level, const Options& options,
                                         const BoardSnapshot* from) {
    Search search(level, options, from);
    search.Advance(0);
    return search.result();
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
        Search search(level, each, here.empty() ? nullptr : &here,
                      [](int wet, int startWet) { return wet > startWet; });
        search.Advance(0);
        const Result& found = search.result();
        greedy.states += found.states;
        if (!found.solvable) break;  // a limit: neither won nor defeated
        if (!*found.solvable) {
            greedy.wins = false;
            greedy.wet = search.goalWet();
            break;
        }
        greedy.moves += found.moves;
        if (search.goal().empty()) {
            greedy.wins = true;
            break;
        }
        greedy.wet = search.goalWet();
        here = search.goal();
    }
    greedy.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return greedy;
}
