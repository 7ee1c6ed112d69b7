#include "game/navigation/HintController.h"

#include <chrono>
#include <thread>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/headless/PuzzleRun.h"
#include "game/navigation/AStarPath.h"

using engine::Vec3;

namespace {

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
constexpr double kPulseSeconds = 0.5;
constexpr float kPulseScale = 1.25f;

}  // namespace

HintController::Plan HintController::Stretch(const PuzzleSolver::Result& solution, Vec3 from) {
    Plan plan;
    plan.kind = Plan::Kind::Walk;
    Vec3 at = from;
    for (std::size_t i = 0; i < solution.moves.size(); ++i) {
        const Vec3 step = StepOf(solution.moves[i]);
        plan.moves.push_back(solution.moves[i]);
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

std::unique_ptr<PuzzleSolver::Search> HintController::StartSearch(const LevelFile::Data& level,
                                                                  const BoardSnapshot& board,
                                                                  const std::atomic<bool>* cancel) {
    PuzzleSolver::Options options;
    options.maxStates = kMaxBoards;
    options.cancel = cancel;
    return std::make_unique<PuzzleSolver::Search>(level, options, &board);
}

HintController::Plan HintController::PlanOf(const PuzzleSolver::Result& result, const BoardSnapshot& board) {
    if (!result.solvable) return {};
    if (!*result.solvable) {
        Plan plan;
        plan.kind = Plan::Kind::UndoNeeded;
        return plan;
    }
    return Stretch(result, board.player());
}

HintController::Plan HintController::Work(const LevelFile::Data& level, const BoardSnapshot& board,
                                          const std::atomic<bool>* cancel) {
    const std::unique_ptr<PuzzleSolver::Search> search = StartSearch(level, board, cancel);
    search->Advance(0);
    return PlanOf(search->result(), board);
}

void HintController::Ask() {
    if (IsThinking() || !level || !PuzzleRun::BoardIsIdle()) return;
    const BoardSnapshot board = BoardSnapshot::Take();
    if (board.empty()) return;
    askedOn_ = board.Key();
    if (spreadOverFrames) {
        askedBoard_ = board;
        if (!guest_) guest_ = std::make_unique<engine::GuestWorld>();
        guest_->Visit([&] { search_ = StartSearch(*level, board, nullptr); });
        return;
    }
    if constexpr (kThreads) AskWorker(board);
}

void HintController::AskWorker(const BoardSnapshot& board) {
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // The worker owns copies of all it reads: the level may go before it ends.
    std::shared_ptr<const LevelFile::Data> puzzle = level;
    std::shared_ptr<std::atomic<bool>> cancel = cancel_;
    std::packaged_task<Plan()> task([puzzle, board, cancel] {
        Plan plan = Work(*puzzle, board, cancel.get());
        engine::World::Reset();
        return plan;
    });
    pending_ = task.get_future();
    std::thread(std::move(task)).detach();
}

void HintController::Update() {
    if (search_) {
        Think();
        return;
    }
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
    const bool done = guest_->Visit([&] {
        bool finished = false;
        while (!finished && std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() <
                                kSecondsPerFrame)
            finished = search_->Advance(kBoardsPerTurn);
        return finished;
    });
    if (!done) return;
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
}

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
        if (engine::GameObject* button = undoButton.get())
            button->transform().SetLocalScale(Vec3::one() * (i % 2 == 0 ? kPulseScale : 1.0f));
        co_await engine::Seconds(kPulseSeconds / 2);
    }
    if (engine::GameObject* button = undoButton.get()) button->transform().SetLocalScale(Vec3::one());
}
