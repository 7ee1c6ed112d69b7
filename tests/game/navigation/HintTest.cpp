#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/content/BoardSnapshot.h"
#include "game/content/PuzzleSolver.h"
#include "game/headless/PuzzleRun.h"
#include "game/navigation/HintController.h"

using json = nlohmann::json;

namespace {

const std::string kLevels = SLUICE_CONTENT_DIR "/levels/";

// Every case on a worker thread and spread over frames (the web's only way).
class HintTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!spread() && !HintController::kThreads) GTEST_SKIP() << "this build has no threads";
        engine::World::Reset();
    }
    void TearDown() override { engine::World::Reset(); }
    static bool spread() { return GetParam(); }

    // Plays `moves` in this thread's world and leaves the run open.
    void Open(const std::string& file, const std::string& moves) {
        ASSERT_EQ(run_.Open(kLevels + file), "");
        run_.Settle();
        for (HintController* hint : engine::World::Current().FindObjectsOfType<HintController>())
            hint->spreadOverFrames = spread();
        std::vector<PuzzleRun::Move> steps;
        ASSERT_EQ(PuzzleRun::ParseMoves(moves, &steps), "");
        for (const auto& step : steps) run_.Play(step);
    }
    const HintController& Hint() { return *engine::World::Current().FindObjectOfType<HintController>(); }

    PuzzleRun run_;
};

// From half way through, the hint's walk and push begin a shortest solution
// from where the player stands, and are drawn as footprints and a push marker.
TEST_P(HintTest, AHintFollowsAShortestSolutionFromTheBoardAsItStands) {
    struct Case {
        const char* file;
        const char* before;
    };
    const Case cases[] = {
        {"1-last-one-out.json", "LU"},
        {"3-sieve.json", "RRUUL"},
        {"4-turntable.json", "LUUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Open(c.file, std::string(c.before) + "h");
        const HintController::Plan plan = Hint().lastPlan();
        ASSERT_EQ(plan.kind, HintController::Plan::Kind::Walk);
        ASSERT_FALSE(plan.moves.empty());
        json markers = run_.State()["markers"];
        ASSERT_EQ(markers.size(), plan.moves.size());
        for (std::size_t i = 0; i + 1 < markers.size(); ++i) EXPECT_EQ(markers[i]["kind"], "footprint");
        EXPECT_EQ(markers.back()["kind"], "push");

        // Shortest: the stretch takes exactly its length off the steps still needed.
        const auto level = run_.level();
        const BoardSnapshot here = BoardSnapshot::Take();
        const auto before = PuzzleSolver::Solve(level, {}, &here);
        engine::World::Reset();
        Open(c.file, std::string(c.before) + plan.moves);
        const BoardSnapshot after = BoardSnapshot::Take();
        const auto rest = PuzzleSolver::Solve(level, {}, &after);
        ASSERT_TRUE(before.solvable && rest.solvable);
        EXPECT_EQ(rest.moves.size() + plan.moves.size(), before.moves.size());
        engine::World::Reset();
    }
}

// The tempting first push drops the straight pipe into the hole for good.
TEST_P(HintTest, ADeadEndAsksForAnUndoAndTheUndoButtonPulses) {
    Open("3-second-thoughts.json", "Uh");
    EXPECT_EQ(Hint().lastPlan().kind, HintController::Plan::Kind::UndoNeeded);
    EXPECT_TRUE(run_.State()["markers"].empty());
    const engine::GameObject* undo = engine::GameObject::Find("UndoButton");
    ASSERT_NE(undo, nullptr);
    EXPECT_GT(undo->transform().localScale().x, 1.0f);
    // It settles back to its size.
    run_.Step('.');
    run_.Step('.');
    run_.Step('.');
    EXPECT_EQ(undo->transform().localScale().x, 1.0f);
}

// An answer for a board the player has already left is dropped.
TEST_P(HintTest, AStaleAnswerIsNotShown) {
    Open("1-last-one-out.json", "LU");
    auto* hint = engine::World::Current().FindObjectOfType<HintController>();
    hint->Ask();
    run_.Step('D');
    hint->WaitForAnswer();
    run_.Step('.');
    EXPECT_EQ(hint->lastPlan().kind, HintController::Plan::Kind::Unknown);
    EXPECT_TRUE(run_.State()["markers"].empty());
}

// Spread over frames, the game goes on drawing while the search runs in a
// world of its own, and the plan is the one a single search gives.
TEST_P(HintTest, ASearchSpreadOverFramesLeavesTheGameRunning) {
    if (!spread()) GTEST_SKIP() << "the worker thread's case is the others'";
    // The largest search of the shipped puzzles, so that it cannot end within one step's frames.
    Open("8-landfall.json", "");
    auto* hint = engine::World::Current().FindObjectOfType<HintController>();
    const BoardSnapshot board = BoardSnapshot::Take();
    hint->Ask();
    int frames = 0;
    const double started = engine::World::Current().time();
    while (hint->IsThinking() && frames < 10'000) {
        run_.Step('.');
        ++frames;
        // The game's own board is untouched by the search.
        ASSERT_EQ(BoardSnapshot::Take(), board);
    }
    EXPECT_GT(frames, 1);
    EXPECT_GT(engine::World::Current().time(), started);
    const HintController::Plan shown = hint->lastPlan();
    ASSERT_EQ(shown.kind, HintController::Plan::Kind::Walk);
    EXPECT_EQ(run_.State()["markers"].size(), shown.moves.size());
    const LevelFile::Data level = run_.level();
    const HintController::Plan once = HintController::Work(level, board, nullptr);
    EXPECT_EQ(shown.moves, once.moves);
    EXPECT_EQ(shown.cells, once.cells);
    EXPECT_EQ(shown.pushDir, once.pushDir);
}

INSTANTIATE_TEST_SUITE_P(OnAThreadOrOverFrames, HintTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OverFrames" : "OnAThread"; });

}  // namespace
