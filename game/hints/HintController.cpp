/*
 * Answers a request for a hint by taking the board, working out a plan from it and showing that as
 * footprints or a pulsing undo button. Ask records the board and its key, and Begin picks the way:
 * in a guest world on this thread, down the hint table or by a search advanced a slice per frame,
 * or on a worker thread. Update collects the result and passes it to Answer, which drops it if the
 * board's key has changed. A worker that is no longer wanted is cancelled and its future kept
 * until it is ready.
 */
#include "game/hints/HintController.h"

#include <chrono>
#include <thread>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/play/PuzzleRun.h"
#include "game/navigation/AStarPath.h"

using engine::Vec3;

namespace {

// Any letter but L, R and U counts as down, so 'D' has no case of its own.
Vec3 StepOf(char step) {
    switch (step) {
        case 'L': return Vec3::left();
        case 'R': return Vec3::right();
        case 'U': return Vec3::up();
        default: return Vec3::down();
    }
}

// The undo button swells and shrinks a few times, as it does in the tutorial.
constexpr int kPulses = 3;
// One pulse is a swell and a shrink of 0.25 s each, so three pulses take 1.5 s.
constexpr double kPulseSeconds = 0.5;
constexpr float kPulseScale = 1.25f;

}  // namespace

// Walks the moves from `from`, leaving a footprint per plain step and stopping at the first push.
// From (0,0,0) with moves "RRU" and the second a push: the footprint is (1,0,0), pushAt is
// (3,0,0), one cell past the piece at (2,0,0), and U is never reached.
HintController::Plan HintController::Stretch(const PuzzleSolver::Result& solution, Vec3 from) {
    Plan plan;
    plan.kind = Plan::Kind::Walk;
    Vec3 at = from;
    for (std::size_t i = 0; i < solution.moves.size(); ++i) {
        const Vec3 step = StepOf(solution.moves[i]);
        plan.moves.push_back(solution.moves[i]);
        // A step beyond the end of pushSteps counts as a plain one.
        const bool push = i < solution.pushSteps.size() && solution.pushSteps[i];
        if (push) {
            plan.pushDir = step;
            plan.pushAt = at + step * 2.0f;
            break;
        }
        at = at + step;
        plan.cells.push_back(at);
    }
    return plan;
}

// Work and Begin both start their search here, so the board limit is the same on a thread and over
// frames.
std::unique_ptr<PuzzleSolver::Search> HintController::StartSearch(const LevelFile::Data& level,
                                                                  const BoardSnapshot& board,
                                                                  const std::atomic<bool>* cancel) {
    PuzzleSolver::Options options;
    options.maxStates = kMaxBoards;
    options.cancel = cancel;
    return std::make_unique<PuzzleSolver::Search>(level, options, &board);
}

// solvable has three states: unset gives the default Unknown plan, for which Show does nothing;
// false asks for an undo; true gives the stretch to walk.
HintController::Plan HintController::PlanOf(const PuzzleSolver::Result& result, const BoardSnapshot& board) {
    if (!result.solvable) return {};
    if (!*result.solvable) {
        Plan plan;
        plan.kind = Plan::Kind::UndoNeeded;
        return plan;
    }
    return Stretch(result, board.player());
}

// An empty return is no answer to the player: it sends Work and Begin on to the search.
std::optional<HintController::Plan> HintController::WalkTable(const LevelFile::Data& level, const HintTable& table,
                                                             const BoardSnapshot& board) {
    HintTable::Answer here = table.Lookup(board.Key());
    if (here.kind == HintTable::Answer::Kind::Unknown) return std::nullopt;
    if (here.kind == HintTable::Answer::Kind::DeadEnd) {
        Plan plan;
        plan.kind = Plan::Kind::UndoNeeded;
        return plan;
    }
    // Opened only after the lookup, so unknown boards and dead ends cost no run.
    const std::unique_ptr<PuzzleRun> run = PuzzleSolver::OpenRun(level);
    PuzzleSolver::Result stretch;
    BoardSnapshot at = board;
    // Each round lowers here.steps by one. A table holds no distance 0, so from 1 only a winning
    // step is accepted and the loop ends.
    for (;;) {
        bool took = false;
        for (const char step : PuzzleSolver::kSteps) {
            bool settled = true;
            // Each try starts from `at`, so a rejected step needs no taking back.
            const bool pushed = PuzzleSolver::StepFrom(*run, at, step, &settled);
            // A step that never came to rest is never on a way out (the search's rule too).
            bool won = false;
            if (!settled || run->ended()) {
                // An ended run is a win only if it asked for a load. It is reopened either way, so
                // that the next try has a board to step on; a win counts only from a board at
                // distance 1.
                won = settled && run->loadRequested().has_value();
                PuzzleSolver::Reopen(*run, level);
                if (!won || here.steps != 1) continue;
            }
            BoardSnapshot next;
            if (!won) {
                next = BoardSnapshot::Take();
                const HintTable::Answer there = table.Lookup(next.Key());
                // From a board at distance 5 only one at 4 will do; dead ends, unknown boards and
                // other distances are passed over.
                if (there.kind != HintTable::Answer::Kind::Steps || there.steps != here.steps - 1) continue;
                here = there;
            }
            stretch.moves.push_back(step);
            stretch.pushSteps.push_back(pushed);
            if (pushed || won) return Stretch(stretch, board.player());
            at = std::move(next);
            took = true;
            break;
        }
        // The table and the rules disagree: the search answers instead.
        if (!took) return std::nullopt;
    }
}

HintController::Plan HintController::Work(const LevelFile::Data& level, const BoardSnapshot& board,
                                          const std::atomic<bool>* cancel, const HintTable* table) {
    if (table)
        if (std::optional<Plan> walked = WalkTable(level, *table, board)) return std::move(*walked);
    const std::unique_ptr<PuzzleSolver::Search> search = StartSearch(level, board, cancel);
    // The result is read straight after, so this one call has to carry the search to its end,
    // unlike the short turns in Think.
    search->Advance(0);
    return PlanOf(search->result(), board);
}

void HintController::FitTo(engine::Button& button, engine::GameObject& undoButton,
                           std::shared_ptr<const LevelFile::Data> level) {
    auto* hint = button.gameObject().AddComponent<HintController>();
    hint->level = std::move(level);
    hint->undoButton = &undoButton;
    // The listener holds a Ref rather than the pointer, so a click after the controller is gone
    // does nothing.
    const engine::Ref<HintController> hintRef(hint);
    button.onClick.AddListener([hintRef] {
        if (HintController* h = hintRef.get()) h->Ask();
    });
}

void HintController::Ask() {
    if (IsThinking() || !level || !PuzzleRun::BoardIsIdle()) return;
    const BoardSnapshot board = BoardSnapshot::Take();
    if (board.empty()) return;
    // The key shows later whether the board has changed; the board itself is kept so that
    // PickUpLateTable can begin again from it.
    askedOn_ = board.Key();
    askedBoard_ = board;
    if (!table && !tableRefused_) LookForTable();
    Begin(board);
}

void HintController::LookForTable() {
    if (!lookForTable) return;
    HintTable::Found found = HintTable::Found::Absent;
    table = HintTable::Load(*level, &found);
    // Both flags are set afresh at each look. Absent lets Update look again while a hint is being
    // worked out, refused stops Ask from looking.
    tableAbsent_ = found == HintTable::Found::Absent;
    tableRefused_ = found == HintTable::Found::Refused;
    if (tableAbsent_ && !toldMissing_ && HintTable::missing) {
        toldMissing_ = true;
        HintTable::missing(level->name);
    }
}

void HintController::Begin(const BoardSnapshot& board) {
    if (spreadOverFrames) {
        // Table walks and searches step boards, so they run in the guest world and leave the
        // player's board alone.
        if (!guest_) guest_ = std::make_unique<engine::GuestWorld>();
        if (table) {
            // A handful of steps: well inside one frame.
            std::optional<Plan> walked = guest_->Visit([&] { return WalkTable(*level, *table, board); });
            if (walked) {
                guest_.reset();
                Answer(std::move(*walked));
                return;
            }
        }
        // No cancel flag is needed: this search runs on the calling thread, and EndSearch simply
        // drops it.
        guest_->Visit([&] { search_ = StartSearch(*level, board, nullptr); });
        return;
    }
    // Without threads this call is compiled out, so spreadOverFrames has to stay true there for
    // the question to be answered.
    if constexpr (kThreads) AskWorker(board);
}

void HintController::PickUpLateTable() {
    LookForTable();
    if (!table) return;  // still absent, or refused (logged once): the search goes on
    EndSearch();
    // The old worker must be cancelled before Begin, because AskWorker puts a new flag in cancel_.
    // Its future moves aside so that pending_ is free and OnDestroy can still wait for it.
    if (pending_.valid()) {
        *cancel_ = true;
        abandoned_.push_back(std::move(pending_));
    }
    // askedOn_ is still this board's key, so Answer checks against the original question.
    Begin(askedBoard_);
}

void HintController::AskWorker(const BoardSnapshot& board) {
    // A new flag for each worker: cancelling an abandoned one leaves its successor running.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // The worker owns copies of all it reads: the level may go before it ends.
    std::shared_ptr<const LevelFile::Data> puzzle = level;
    std::shared_ptr<std::atomic<bool>> cancel = cancel_;
    std::shared_ptr<const HintTable> steps = table;
    std::packaged_task<Plan()> task([puzzle, board, cancel, steps] {
        Plan plan = Work(*puzzle, board, cancel.get(), steps.get());
        // Done inside the task, so the future becomes ready only once the worker's world has been
        // reset.
        engine::World::Reset();
        return plan;
    });
    pending_ = task.get_future();
    // A detached thread cannot be joined; the future is the only way to wait for it.
    std::thread(std::move(task)).detach();
}

void HintController::Update() {
    std::erase_if(abandoned_, [](const std::future<Plan>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (IsThinking() && tableAbsent_ && lookForTable && level) PickUpLateTable();
    if (search_) {
        Think();
        return;
    }
    // valid() is tested first because waiting on an empty future is undefined. The get() below
    // empties pending_, which ends IsThinking.
    if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Answer(pending_.get());
}

void HintController::Think() {
    // A board that has changed since the question needs no answer.
    if (BoardSnapshot::Take().Key() != askedOn_) {
        EndSearch();
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    // The clock is read between turns of kBoardsPerTurn boards, so a frame may run past its 4 ms
    // by up to one turn.
    const bool done = guest_->Visit([&] {
        bool finished = false;
        while (!finished && std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() <
                                kSecondsPerFrame)
            finished = search_->Advance(kBoardsPerTurn);
        return finished;
    });
    if (!done) return;
    // Built before EndSearch, which destroys the search holding the result.
    Plan plan = PlanOf(search_->result(), askedBoard_);
    EndSearch();
    Answer(std::move(plan));
}

void HintController::EndSearch() {
    // The search's world goes with it, in a visit of its own.
    if (guest_ && search_) guest_->Visit([&] { search_.reset(); });
    guest_.reset();
}

void HintController::Answer(Plan plan) {
    // A board that has changed since the question gets no stale answer.
    if (BoardSnapshot::Take().Key() != askedOn_) return;
    plan_ = std::move(plan);
    Show(plan_);
}

void HintController::OnDestroy() {
    EndSearch();
    if (cancel_) *cancel_ = true;
    // The worker's answer is no longer wanted; let it finish in its own world.
    if (pending_.valid()) pending_.wait();
    // These were told to stop when they were set aside, so only the wait is left.
    for (const std::future<Plan>& f : abandoned_) f.wait();
}

// The path is looked up by name at the first walk and then kept. Without one no footprints are
// drawn.
void HintController::Show(const Plan& plan) {
    if (plan.kind == Plan::Kind::Walk) {
        if (!path)
            if (engine::GameObject* grid = engine::GameObject::Find("GridPath")) path = grid->GetComponent<AStarPath>();
        if (AStarPath* p = path.get()) p->ShowPlan(plan.cells, plan.pushAt, plan.pushDir);
    } else if (plan.kind == Plan::Kind::UndoNeeded) {
        StartSequence(Pulse());
    }
}

engine::Sequence HintController::Pulse() {
    for (int i = 0; i < kPulses * 2; ++i) {
        // Fetched again after every wait, since the button may be destroyed while the sequence is
        // suspended.
        if (engine::GameObject* button = undoButton.get())
            button->transform().SetLocalScale(Vec3::one() * (i % 2 == 0 ? kPulseScale : 1.0f));
        co_await engine::Seconds(kPulseSeconds / 2);
    }
    if (engine::GameObject* button = undoButton.get()) button->transform().SetLocalScale(Vec3::one());
}
