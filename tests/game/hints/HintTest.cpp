#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GuestWorld.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"
#include "engine/scene/World.h"
#include "game/hints/BoardSnapshot.h"
#include "game/hints/PuzzleSolver.h"
#include "game/play/PuzzleRun.h"
#include "game/hints/HintController.h"
#include "game/hints/HintTable.h"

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
    void TearDown() override {
        engine::World::Reset();
        engine::Resources::SetBuiltRoot("");
        HintTable::missing = nullptr;
    }
    static bool spread() { return GetParam(); }

    static LevelFile::Data Load(const std::string& file) { return *LevelFile::Load(kLevels + file).data; }
    // The puzzle's table as the build makes it, once per run (building it resets this thread's world).
    static std::shared_ptr<const HintTable> TableOf(const std::string& file) {
        static std::map<std::string, std::shared_ptr<const HintTable>> made;
        auto& table = made[file];
        if (!table) {
            const LevelFile::Data level = Load(file);
            PuzzleSolver::Options all;
            all.countAll = true;
            all.distances = true;
            table = std::make_shared<const HintTable>(HintTable::FromDistances(level, PuzzleSolver::Solve(level, all).distances));
            engine::World::Reset();
        }
        return table;
    }
    // A built-content folder of the test's own, with nothing in it yet.
    // One folder per test and parameter: ctest runs the two kinds side by side.
    std::string BuiltFolder(const std::string& name) const {
        const std::filesystem::path folder =
            std::filesystem::path(SLUICE_TEST_TMP_DIR) / (name + (spread() ? "-over-frames" : "-on-a-thread"));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "hints");
        engine::Resources::SetBuiltRoot(folder.string());
        return folder.string();
    }
    HintController* Controller() { return engine::World::Current().FindObjectOfType<HintController>(); }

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

    PuzzleRun run_{HintController::WithHint()};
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
        {"3-sinkhole.json", "RUD"},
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
    // One of the largest searches of the shipped puzzles (the last one), so that it cannot end within one step's frames.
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

// Down the table: each stretch a hint shows takes the board one step nearer
// the walk out per step, until the puzzle is won in as many steps as a search
// from the first board needs. Spread over frames it is answered at once.
TEST_P(HintTest, HintsDownTheTableFollowAShortestSolutionToTheEnd) {
    for (const char* file : {"3-second-thoughts.json", "4-fulcrum.json", "6-solenoid.json"}) {
        SCOPED_TRACE(file);
        const std::shared_ptr<const HintTable> table = TableOf(file);
        const LevelFile::Data level = Load(file);
        Open(file, "");
        Controller()->table = table;
        const std::string half = level.solution->substr(0, level.solution->size() / 2);
        for (const char step : half) run_.Step(step);
        const BoardSnapshot start = BoardSnapshot::Take();
        std::size_t shortest = 0;
        {
            engine::GuestWorld guest;
            shortest = guest.Visit([&] { return PuzzleSolver::Solve(level, {}, &start).moves.size(); });
        }
        HintTable::Answer at = table->Lookup(start.Key());
        ASSERT_EQ(at.kind, HintTable::Answer::Kind::Steps);
        EXPECT_EQ(static_cast<std::size_t>(at.steps), shortest);
        std::size_t taken = 0;
        while (!run_.ended()) {
            if (spread()) {
                Controller()->Ask();
                EXPECT_FALSE(Controller()->IsThinking());
                run_.Settle();
            } else {
                std::vector<PuzzleRun::Move> hint;
                ASSERT_EQ(PuzzleRun::ParseMoves("h", &hint), "");
                run_.Play(hint[0]);
            }
            const HintController::Plan plan = Controller()->lastPlan();
            ASSERT_EQ(plan.kind, HintController::Plan::Kind::Walk);
            ASSERT_FALSE(plan.moves.empty());
            EXPECT_EQ(run_.State()["markers"].size(), plan.moves.size());
            for (const char step : plan.moves) {
                ASSERT_FALSE(run_.ended());
                run_.Step(step);
                ++taken;
                if (run_.ended()) {
                    EXPECT_EQ(at.steps, 1);
                    break;
                }
                const HintTable::Answer next = table->Lookup(BoardSnapshot::Take().Key());
                ASSERT_EQ(next.kind, HintTable::Answer::Kind::Steps);
                EXPECT_EQ(next.steps, at.steps - 1);
                at = next;
            }
            ASSERT_LE(taken, shortest);
        }
        EXPECT_TRUE(run_.State()["won"].get<bool>());
        EXPECT_EQ(taken, shortest);
        engine::World::Reset();
    }
}

TEST_P(HintTest, ADeadEndInTheTableAsksForAnUndo) {
    const std::shared_ptr<const HintTable> table = TableOf("3-second-thoughts.json");
    Open("3-second-thoughts.json", "");
    Controller()->table = table;
    run_.Step('U');
    EXPECT_EQ(table->Lookup(BoardSnapshot::Take().Key()).kind, HintTable::Answer::Kind::DeadEnd);
    Controller()->Ask();
    if (spread()) {
        EXPECT_FALSE(Controller()->IsThinking());
    }
    Controller()->WaitForAnswer();
    run_.Settle();
    EXPECT_EQ(Controller()->lastPlan().kind, HintController::Plan::Kind::UndoNeeded);
    EXPECT_GT(engine::GameObject::Find("UndoButton")->transform().localScale().x, 1.0f);
}

// A damaged table, or one made for another puzzle, is refused once, and the
// hint is the search's as if there were none.
TEST_P(HintTest, ARefusedTableLeavesTheHintToTheSearch) {
    const std::string folder = BuiltFolder("hints-refused");
    const std::string path = folder + "/" + HintTable::PathFor("3-Second Thoughts");
    const std::string foreign = TableOf("4-fulcrum.json")->Bytes();
    for (const std::string& bytes : {foreign, foreign.substr(0, 30)}) {
        ASSERT_TRUE(engine::FileIO::WriteFileAtomic(path, bytes));
        Open("3-second-thoughts.json", "");
        engine::Log::Clear();
        const BoardSnapshot board = BoardSnapshot::Take();
        std::vector<PuzzleRun::Move> steps;
        ASSERT_EQ(PuzzleRun::ParseMoves("hh", &steps), "");
        run_.Play(steps[0]);
        const HintController::Plan plan = Controller()->lastPlan();
        ASSERT_EQ(plan.kind, HintController::Plan::Kind::Walk);
        {
            const LevelFile::Data level = run_.level();
            engine::GuestWorld guest;
            EXPECT_EQ(plan.moves, guest.Visit([&] { return HintController::Work(level, board, nullptr).moves; }));
        }
        // Asked again, the table is not read again.
        run_.Play(steps[1]);
        EXPECT_EQ(Controller()->lastPlan().moves, plan.moves);
        int lines = 0;
        for (const std::string& line : engine::Log::Lines()) lines += line.find("[HintTable]") != std::string::npos;
        EXPECT_EQ(lines, 1);
        engine::World::Reset();
    }
}

// No table on disk: the front end is told which puzzle wants one, and a table
// that arrives while the search runs answers in the next frame.
TEST_P(HintTest, ATableThatArrivesDuringTheSearchAnswersAtOnce) {
    const std::string folder = BuiltFolder("hints-late");
    std::vector<std::string> asked;
    HintTable::missing = [&](const std::string& name) { asked.push_back(name); };
    const std::shared_ptr<const HintTable> table = TableOf("6-solenoid.json");
    Open("6-solenoid.json", "");
    const LevelFile::Data level = run_.level();
    HintController* hint = Controller();
    const BoardSnapshot board = BoardSnapshot::Take();
    hint->Ask();
    EXPECT_EQ(asked, std::vector<std::string>{level.name});
    ASSERT_TRUE(hint->IsThinking());
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic(folder + "/" + HintTable::PathFor(level.name), table->Bytes()));
    // The search from the start sees hundreds of boards: far more than one frame's share.
    run_.Settle();
    if (!spread()) {
        hint->WaitForAnswer();
        run_.Settle();
    }
    EXPECT_FALSE(hint->IsThinking());
    const HintController::Plan plan = hint->lastPlan();
    ASSERT_EQ(plan.kind, HintController::Plan::Kind::Walk);
    std::optional<HintController::Plan> walked;
    {
        engine::GuestWorld guest;
        walked = guest.Visit([&] { return HintController::WalkTable(level, *table, board); });
    }
    ASSERT_TRUE(walked);
    EXPECT_EQ(plan.moves, walked->moves);
    EXPECT_EQ(plan.cells, walked->cells);
    hint->Ask();
    hint->WaitForAnswer();
    EXPECT_EQ(asked.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(OnAThreadOrOverFrames, HintTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OverFrames" : "OnAThread"; });

}  // namespace
