// The shipped maps' conversations in whole sessions: the first visit's
// welcome once a run, the talk that follows the puzzle it names, and none
// for a player coming back to a saved game.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/game/headless/SessionFixture.h"

namespace {

using json = nlohmann::json;

const std::string kWelcome = "Welcome, plumber! The storm";  // the first line of the keeper's first page
const std::string kFisher = "Water again! That was my";

class ConversationSessionTest : public SessionFixture {
protected:
    // The speech bubble's text as shown, "" when no one talks.
    static std::string Talk(const json& show) {
        for (const json& text : show["texts"])
            if (text["name"] == "TalkText") return text["text"];
        return "";
    }
    static bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
};

TEST_F(ConversationSessionTest, ANewGameIsWelcomedOnceAndTheFirstSolveBringsTheFisher) {
    const Outcome run = Session(
        "until Island\nwait 0.1\nshow\npress PlayButton\nwait 0.5\nshow\n"
        "press NextButton\nshow\npress NextButton\npress NextButton\nshow\n"
        // Into the first puzzle and out again without solving it.
        "press 1-Door Mat\nuntil 1-Door Mat\nwait 3\nkey Escape\nuntil Island 10\nwait 2\nshow\n"
        // Solved: back on the map the fisher talks once the unlock is over.
        "press 1-Door Mat\nuntil 1-Door Mat\nmoves U\nuntil Island 20\nshow\nwait 6\nshow\n"
        "press NextButton\npress NextButton\nshow\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.shows.size(), 8u);
    EXPECT_EQ(Talk(run.shows[0]), "") << "not over the title";
    EXPECT_TRUE(StartsWith(Talk(run.shows[1]), kWelcome)) << Talk(run.shows[1]);
    EXPECT_TRUE(StartsWith(Talk(run.shows[2]), "Push the pipes")) << Talk(run.shows[2]);
    EXPECT_EQ(Talk(run.shows[3]), "") << "three pages, then the bubble goes";
    EXPECT_EQ(run.shows[4]["scene"], "Island");
    EXPECT_EQ(Talk(run.shows[4]), "") << "the welcome is once a run";
    EXPECT_EQ(Talk(run.shows[5]), "") << "not while the unlock plays";
    EXPECT_TRUE(StartsWith(Talk(run.shows[6]), kFisher)) << Talk(run.shows[6]);
    EXPECT_EQ(Talk(run.shows[7]), "");
}

// Leaving the map in the middle of a conversation does not end it for good:
// it starts again on the next visit, until it is read to its end.
TEST_F(ConversationSessionTest, AConversationCutByAPuzzleComesBackUntilItIsRead) {
    const std::string outAndBack = "until 1-Door Mat\nwait 1\nkey Escape\nuntil Island 10\nwait 2\nshow\n";
    const Outcome welcome = Session("until Island\nwait 0.1\npress PlayButton\nwait 0.5\nshow\n"
                                    "press 1-Door Mat   # preselected: the second press opens it\n" +
                                    outAndBack + "press NextButton\npress NextButton\npress NextButton\n"
                                    "press 1-Door Mat\n" + outAndBack);
    ASSERT_EQ(welcome.code, 0) << welcome.err;
    ASSERT_EQ(welcome.shows.size(), 3u);
    EXPECT_TRUE(StartsWith(Talk(welcome.shows[0]), kWelcome)) << Talk(welcome.shows[0]);
    EXPECT_TRUE(StartsWith(Talk(welcome.shows[1]), kWelcome)) << Talk(welcome.shows[1]);
    EXPECT_EQ(Talk(welcome.shows[2]), "") << "read to its end";

    // After the first solve the map moves on to the next puzzle, which the
    // player opens at once.
    std::filesystem::remove_all(data);
    const Outcome fisher = Session(
        "until Island\nwait 0.1\npress PlayButton\npress NextButton\npress NextButton\npress NextButton\n"
        "press 1-Door Mat\nuntil 1-Door Mat\nmoves U\nuntil Island 20\nwait 6\nshow\n"
        "press 1-Coupling\nuntil 1-Coupling\nwait 1\nkey Escape\nuntil Island 10\nwait 2\nshow\n");
    ASSERT_EQ(fisher.code, 0) << fisher.err;
    ASSERT_EQ(fisher.shows.size(), 2u);
    EXPECT_EQ(fisher.shows[0]["selected"], "1-Coupling");
    EXPECT_TRUE(StartsWith(Talk(fisher.shows[0]), kFisher)) << Talk(fisher.shows[0]);
    EXPECT_TRUE(StartsWith(Talk(fisher.shows[1]), kFisher)) << Talk(fisher.shows[1]);
}

// Keys and a pad page the conversation: "next" has the focus while the bubble
// is up, and the focus goes back to the menu button when it closes. The title
// puts the bubble aside and it returns when the title goes.
TEST_F(ConversationSessionTest, KeysPageTheConversationAndTheTitlePutsItAside) {
    const Outcome run = Session("until Island\nwait 0.1\nkey Return\nwait 0.5\nshow\nkey Return\nshow\n"
                                "key Escape\nshow\nkey Return\nwait 0.1\nshow\nkey Return\nkey Return\nshow\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.shows.size(), 5u);
    EXPECT_EQ(run.shows[0]["focus"], "NextButton");
    EXPECT_TRUE(StartsWith(Talk(run.shows[1]), "Push the pipes")) << Talk(run.shows[1]);
    EXPECT_EQ(Talk(run.shows[2]), "") << "not behind the title";
    EXPECT_EQ(run.shows[2]["focus"], "PlayButton");
    EXPECT_TRUE(StartsWith(Talk(run.shows[3]), "Push the pipes")) << Talk(run.shows[3]);
    EXPECT_EQ(run.shows[3]["focus"], "NextButton");
    EXPECT_EQ(Talk(run.shows[4]), "");
    EXPECT_EQ(run.shows[4]["focus"], "MenuButton");
}

TEST_F(ConversationSessionTest, ASavedGameComingBackHearsNothing) {
    ASSERT_EQ(Session("until Island\nwait 0.1\npress PlayButton\npress 1-Door Mat\nuntil 1-Door Mat\nmoves U\n"
                      "until Island 20\nwait 6\n")
                  .code,
              0);
    const Outcome again = Session("until Island\nwait 0.1\npress PlayButton\nwait 3\nshow\n");
    ASSERT_EQ(again.code, 0) << again.err;
    ASSERT_EQ(again.shows.size(), 1u);
    EXPECT_EQ(again.shows[0]["save"]["completed"].size(), 1u);
    EXPECT_EQ(Talk(again.shows[0]), "");
}

}  // namespace
