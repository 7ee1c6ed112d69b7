#pragma once
// Help a player can ask for (the hint button, or H): the next stretch of a
// shortest solution from the board as it stands, drawn as the touch
// navigation's footprints up to the next push and its push marker. With the
// puzzle's hint table the stretch is a few steps down the table; without one
// (or for a board it does not know) a search runs in a world of its own on a
// worker thread, so the game never waits for it. From a board that can no
// longer be solved the undo button pulses.
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/scene/GuestWorld.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "game/hints/BoardSnapshot.h"
#include "game/content/LevelFile.h"
#include "game/hints/PuzzleSolver.h"
#include "game/hints/HintTable.h"
#include "game/play/BoardAdvisor.h"
#include "game/play/PuzzleRun.h"

class AStarPath;
namespace engine {
class Button;
}

class HintController : public BoardAdvisor {
public:
    // What a hint shows, worked out from one board.
    struct Plan {
        enum class Kind { Walk, UndoNeeded, Unknown };
        Kind kind = Kind::Unknown;
        std::string moves;               // the steps shown, ending in the push
        std::vector<engine::Vec3> cells;  // where the footprints go
        engine::Vec3 pushAt;              // the cell the pushed piece moves into
        engine::Vec3 pushDir;             // zero when the stretch ends without a push
    };

    // Hints are worked out on a worker thread; a build without threads (the
    // web's) spreads the same search over frames instead, in a world of its
    // own, a few milliseconds a frame.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kThreads = false;
#else
    static constexpr bool kThreads = true;
#endif
    static constexpr double kSecondsPerFrame = 0.004;
    // Boards gone on from between looks at the clock.
    static constexpr std::size_t kBoardsPerTurn = 8;

    // The search's limit, in boards rather than seconds so that a hint is the
    // same on every machine (the largest shipped search sees about 14 000).
    static constexpr std::size_t kMaxBoards = 200'000;

    std::shared_ptr<const LevelFile::Data> level;
    // The puzzle's hint table. When none is given it is looked for through
    // engine::Resources at each question until found (HintTable::missing is
    // told once), and each frame while a search runs without it: a table that
    // arrives then answers at once. A refused one is not read again.
    std::shared_ptr<const HintTable> table;
    bool lookForTable = true;
    // Over frames rather than on a thread (always where there are no threads).
    bool spreadOverFrames = !kThreads;
    engine::Ref<AStarPath> path;
    // Pulsed when the board is a dead end.
    engine::Ref<engine::GameObject> undoButton;

    // The player asked for a hint; ignored while the board is busy or a hint is being worked out.
    void Ask();
    bool IsThinking() const override { return pending_.valid() || search_ != nullptr; }
    // Blocks until the worker has answered (tools that step frames by hand
    // would otherwise run the game's clock out while they wait); a search
    // spread over frames only goes on as frames run.
    void WaitForAnswer() const override {
        if (pending_.valid()) pending_.wait();
    }
    const Plan& lastPlan() const { return plan_; }

    // Makes `button` the puzzle's hint button, pulsing `undoButton` at a
    // dead end: how the board's assembly is given the hint.
    static void FitTo(engine::Button& button, engine::GameObject& undoButton,
                      std::shared_ptr<const LevelFile::Data> level);
    // A run's options with boards built as the game builds them, hint and all.
    static PuzzleRun::Options WithHint(PuzzleRun::Options options = {}) {
        options.fitHint = &FitTo;
        return options;
    }

    void Update() override;
    void OnDestroy() override;

    // The plan from `board` (taken in this puzzle's world), down `table` when
    // it knows the board, else searched, in the calling thread's world.
    static Plan Work(const LevelFile::Data& level, const BoardSnapshot& board, const std::atomic<bool>* cancel,
                     const HintTable* table = nullptr);
    // The plan down the table, stepped in the current world: from a board at
    // distance d the first step (in the search's order) to one at d - 1, to
    // the stretch's first push. Empty when the table does not know a board
    // on the way.
    static std::optional<Plan> WalkTable(const LevelFile::Data& level, const HintTable& table,
                                         const BoardSnapshot& board);
    // The search a hint makes (in the current world), and the plan its answer gives.
    static std::unique_ptr<PuzzleSolver::Search> StartSearch(const LevelFile::Data& level, const BoardSnapshot& board,
                                                             const std::atomic<bool>* cancel);
    static Plan PlanOf(const PuzzleSolver::Result& result, const BoardSnapshot& board);
    // The stretch of `solution` up to and including its first push, walked from `from`.
    static Plan Stretch(const PuzzleSolver::Result& solution, engine::Vec3 from);

private:
    void Show(const Plan& plan);
    engine::Sequence Pulse();
    void Begin(const BoardSnapshot& board);
    void AskWorker(const BoardSnapshot& board);
    void LookForTable();
    // A table that turned up while a search runs without it answers instead.
    void PickUpLateTable();
    // The search spread over frames: one turn of it, and its end.
    void Think();
    void EndSearch();
    void Answer(Plan plan);

    std::future<Plan> pending_;
    std::vector<std::future<Plan>> abandoned_;  // cancelled workers, waited for at the end
    bool tableAbsent_ = false;   // looked for and not there
    bool tableRefused_ = false;  // there but refused: not read again
    bool toldMissing_ = false;
    std::unique_ptr<engine::GuestWorld> guest_;
    std::unique_ptr<PuzzleSolver::Search> search_;  // lives in guest_'s world
    BoardSnapshot askedBoard_;
    std::string askedOn_;  // the board the pending hint is for
    std::shared_ptr<std::atomic<bool>> cancel_;
    Plan plan_;
};
