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

class HintTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef __EMSCRIPTEN__
        GTEST_SKIP() << "hints are worked out on a worker thread, which the web build does not have yet";
#endif
        engine::World::Reset();
    }
    void TearDown() override { engine::World::Reset(); }

    // Plays `moves` in this thread's world and leaves the run open.
    void Open(const std::string& file, const std::string& moves) {
        ASSERT_EQ(run_.Open(kLevels + file), "");
        run_.Settle();
        std::vector<PuzzleRun::Move> steps;
        ASSERT_EQ(PuzzleRun::ParseMoves(moves, &steps), "");
        for (const auto& step : steps) run_.Play(step);
    }
    const HintController& Hint() { return *engine::World::Current().FindObjectOfType<HintController>(); }

    PuzzleRun run_;
};

// From half way through, the hint's walk and push begin a shortest solution
// from where the player stands, and are drawn as footprints and a push marker.
TEST_F(HintTest, AHintFollowsAShortestSolutionFromTheBoardAsItStands) {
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
TEST_F(HintTest, ADeadEndAsksForAnUndoAndTheUndoButtonPulses) {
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
TEST_F(HintTest, AStaleAnswerIsNotShown) {
    Open("1-last-one-out.json", "LU");
    auto* hint = engine::World::Current().FindObjectOfType<HintController>();
    hint->Ask();
    run_.Step('D');
    hint->WaitForAnswer();
    run_.Step('.');
    EXPECT_EQ(hint->lastPlan().kind, HintController::Plan::Kind::Unknown);
    EXPECT_TRUE(run_.State()["markers"].empty());
}

}  // namespace
