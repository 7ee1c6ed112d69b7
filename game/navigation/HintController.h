#pragma once
// Help a player can ask for (the hint button, or H): the next stretch of a
// shortest solution from the board as it stands, drawn as the touch
// navigation's footprints up to the next push and its push marker. The search
// runs in a world of its own on a worker thread, so the game never waits for
// it; from a board that can no longer be solved the undo button pulses.
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "game/content/BoardSnapshot.h"
#include "game/content/LevelFile.h"
#include "game/content/PuzzleSolver.h"

class AStarPath;

class HintController : public engine::Component {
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
    // web's, today) offers no hint rather than a button that does nothing.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kAvailable = false;
#else
    static constexpr bool kAvailable = true;
#endif

    // The search's limit, in boards rather than seconds so that a hint is the
    // same on every machine (the largest shipped search sees about 14 000).
    static constexpr std::size_t kMaxBoards = 200'000;

    std::shared_ptr<const LevelFile::Data> level;
    engine::Ref<AStarPath> path;
    // Pulsed when the board is a dead end.
    engine::Ref<engine::GameObject> undoButton;

    // The player asked for a hint; ignored while the board is busy or a hint is being worked out.
    void Ask();
    bool IsThinking() const { return pending_.valid(); }
    // Blocks until the worker has answered (tools that step frames by hand
    // would otherwise run the game's clock out while they wait).
    void WaitForAnswer() const {
        if (pending_.valid()) pending_.wait();
    }
    const Plan& lastPlan() const { return plan_; }

    void Update() override;
    void OnDestroy() override;

    // The plan from `board` (taken in this puzzle's world), searched in the calling thread's world.
    static Plan Work(const LevelFile::Data& level, const BoardSnapshot& board, const std::atomic<bool>* cancel);
    // The stretch of `solution` up to and including its first push, walked from `from`.
    static Plan Stretch(const PuzzleSolver::Result& solution, engine::Vec3 from);

private:
    void Show(const Plan& plan);
    engine::Sequence Pulse();

    std::future<Plan> pending_;
    std::string askedOn_;  // the board the pending hint is for
    std::shared_ptr<std::atomic<bool>> cancel_;
    Plan plan_;
};
