#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "game/play/PuzzleRun.h"

using json = nlohmann::json;

namespace {

const std::string kPuzzle = SLUICE_CONTENT_DIR "/levels/1-last-one-out.json";

// What the board shows, without the undo cursor and the drawn plan.
json Board(const std::string& moves) {
    const auto outcome = PuzzleRun::Play(kPuzzle, moves, {});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.text;
    json state = json::parse(outcome.text);
    state.erase("markers");
    return state;
}

class RedoTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
};

TEST_F(RedoTest, StepsForwardThroughUndoneStepsUntilANewStep) {
    // Two pushes in: a pipe moves in the steps that are undone.
    const std::string line = "LUULUUURD";
    struct Case {
        const char* what;
        std::string moves;
        std::string same;  // plays to the same board
    };
    const Case cases[] = {
        {"three undos, three redos", line + "zzzyyy", line},
        {"three undos, one redo", line + "zzzy", line.substr(0, line.size() - 2)},
        {"redo with nothing undone", line + "y", line},
        {"a new step drops what was undone", line + "zzzLy", line.substr(0, line.size() - 3) + "L"},
        {"a restart drops it too", line + "zzry", line + "zzr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Board(c.moves), Board(c.same));
    }
    // And redo is a step forward in the history, not a new one.
    EXPECT_EQ(Board(line + "zzzyyy")["undoIndex"], static_cast<int>(line.size()));
}

}  // namespace
