#include "game/navigation/HintController.h"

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

HintController::Plan HintController::Work(const LevelFile::Data& level, const BoardSnapshot& board,
                                          const std::atomic<bool>* cancel) {
    PuzzleSolver::Options options;
    options.maxStates = kMaxBoards;
    options.cancel = cancel;
    const PuzzleSolver::Result result = PuzzleSolver::Solve(level, options, &board);
    if (!result.solvable) return {};
    if (!*result.solvable) {
        Plan plan;
        plan.kind = Plan::Kind::UndoNeeded;
        return plan;
    }
    return Stretch(result, board.player());
}

void HintController::Ask() {
    if (!kAvailable || IsThinking() || !level || !PuzzleRun::BoardIsIdle()) return;
    const BoardSnapshot board = BoardSnapshot::Take();
    if (board.empty()) return;
    askedOn_ = board.Key();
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
    if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Plan plan = pending_.get();
    // A board that has changed since the question gets no stale answer.
    if (BoardSnapshot::Take().Key() != askedOn_) return;
    plan_ = plan;
    Show(plan_);
}

void HintController::OnDestroy() {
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
