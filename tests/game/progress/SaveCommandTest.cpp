/*
 * Calls the save command in-process, with string streams in place of the console, and checks its
 * exit code and text. Success returns 0, and show then prints the save as JSON on out; a refused
 * command line or an unreadable file returns 2 with a message on err. Files come from the
 * command's own write, from SaveData::SaveGame or from raw bytes, so both directions of the format
 * are exercised.
 */
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "apps/sluice-cli/SaveCommand.h"
#include "engine/core/Log.h"
#include "game/progress/PuzzleData.h"
#include "tests/game/progress/SaveFixture.h"

namespace {

class SaveCommandTest : public savetest::SaveFixture {
protected:
    // Empties both streams first, so the checks after a call see that call's text alone. The
    // arguments start at the subcommand, without a program name.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return SaveCommand(args, out, err);
    }
    // The parser throws on anything that is not JSON, so this is for use after a show that
    // returned 0.
    nlohmann::json Shown() const { return nlohmann::json::parse(out.str()); }

    std::ostringstream out, err;
};

TEST_F(SaveCommandTest, WriteThenShowGivesTheFields) {
    const std::string file = root + "/saves/custom.dat";
    std::filesystem::create_directories(root + "/saves");
    ASSERT_EQ(Run({"write", file, "--completed", "1-Door Mat,2-Elbow", "--last", "2-Elbow", "--island", "IslandTwo"}), 0)
        << err.str();
    ASSERT_EQ(Run({"show", file}), 0) << err.str();
    EXPECT_EQ(Shown(), nlohmann::json::parse(R"({"completedPuzzles": ["1-Door Mat", "2-Elbow"],
                                                "lastPuzzlePlayed": "2-Elbow", "currentIsland": "IslandTwo"})"));

    // Only the file is given: a new game's fields.
    ASSERT_EQ(Run({"write", file}), 0) << err.str();
    ASSERT_EQ(Run({"show", file}), 0);
    EXPECT_EQ(Shown(), nlohmann::json::parse(R"({"completedPuzzles": [], "lastPuzzlePlayed": null,
                                                "currentIsland": "Island"})"));
}

TEST_F(SaveCommandTest, ShowReadsTheGamesFileByDefault) {
    SetProgress({"1-Door Mat"}, std::nullopt, "Island");
    ASSERT_TRUE(SaveData::SaveGame());
    // Without a file name the command reads the path SaveGame has just written.
    ASSERT_EQ(Run({"show"}), 0) << err.str();
    EXPECT_EQ(Shown()["completedPuzzles"], nlohmann::json::array({"1-Door Mat"}));
    EXPECT_TRUE(Shown()["lastPuzzlePlayed"].is_null());
}

TEST_F(SaveCommandTest, ShowsADotNetFile) {
    WriteRaw(SavePath(), savetest::DotNetSave().b);
    ASSERT_EQ(Run({"show", SavePath()}), 0) << err.str();
    EXPECT_EQ(Shown()["completedPuzzles"], nlohmann::json::array({"1-Door Mat", "2-Elbow"}));
    EXPECT_EQ(Shown()["lastPuzzlePlayed"], "2-Elbow");
}

TEST_F(SaveCommandTest, BadFilesAreReportedAndLeftAlone) {
    const std::string junk = root + "/junk.dat";
    // The first 40 bytes of a good save, so the file starts correctly and then breaks off.
    WriteRaw(junk, savetest::DotNetSave().b.substr(0, 40));
    EXPECT_EQ(Run({"show", junk}), 2);
    EXPECT_NE(err.str().find("is not a readable save file"), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(std::filesystem::exists(junk));  // inspecting never moves a file aside

    EXPECT_EQ(Run({"show", root + "/missing.dat"}), 2);
    EXPECT_NE(err.str().find("no save file at"), std::string::npos) << err.str();
    // The default file is missing too, since nothing has been saved in this test.
    EXPECT_EQ(Run({"show"}), 2);
}

TEST_F(SaveCommandTest, NamesThatAreNotUtf8AreShownReplaced) {
    const std::string file = root + "/odd.dat";
    // The byte 0xff cannot occur in UTF-8. The file keeps it, but JSON text must be UTF-8, so show
    // puts U+FFFD (EF BF BD) in its place.
    ASSERT_EQ(Run({"write", file, "--last", "bad\xff"}), 0) << err.str();
    ASSERT_EQ(Run({"show", file}), 0) << err.str();
    EXPECT_EQ(Shown()["lastPuzzlePlayed"], "bad\xEF\xBF\xBD");
}

// A damaged file's own bytes in a message (here a class name with a
// terminal's escape sequence, a bell and a line break) are shown escaped,
// on one line, by `save show` and by the warning at boot.
TEST_F(SaveCommandTest, ADamagedFilesBytesAreShownEscapedOnOneLine) {
    savetest::FileShape shape;
    shape.rootClass = "Puzzle\x1b]0;owned\x07\nData\x9b";
    const std::string file = root + "/odd-class.dat";
    WriteRaw(file, savetest::DotNetSave(shape).b);
    const auto escapedOnOneLine = [](const std::string& text) {
        EXPECT_NE(text.find("Puzzle\\x1b]0;owned\\x07\\x0aData\\x9b, not a PuzzleData"), std::string::npos) << text;
        EXPECT_EQ(text.find_first_of("\x1b\x07"), std::string::npos);
        // The first line break found is the last character, so there is exactly one and it ends
        // the message.
        EXPECT_EQ(text.find('\n'), text.size() - 1);
    };

    EXPECT_EQ(Run({"show", file}), 2);
    escapedOnOneLine(err.str());

    WriteRaw(SaveData::SaveFilePath(), savetest::DotNetSave(shape).b);
    // Cleared so that the single line counted below must come from LoadGame.
    engine::Log::Clear();
    SaveData::LoadGame();
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    // A log line carries no line break of its own; one is added to fit the check made for err.
    escapedOnOneLine(engine::Log::Lines()[0] + "\n");
}

TEST_F(SaveCommandTest, BadCommandLinesAreRefused) {
    const std::string file = root + "/x.dat";
    // One broken rule per entry, among them an option without its value, an option given twice, an
    // empty name between two commas, a name listed twice and a second file.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"repair"},
        {"show", "a", "b"},
        {"show", "--verbose"},
        {"write"},
        {"write", file, "--last"},
        {"write", file, "--island", "Island", "--island", "IslandTwo"},
        {"write", file, "--completed", "1-Door Mat,,2-Elbow"},
        {"write", file, "--completed", "1-Door Mat,1-Door Mat"},
        {"write", file, "--colour", "red"},
        {"write", file, root + "/y.dat"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(err.str().find("usage:"), std::string::npos);
    }
    // Several of the refused writes name this file, so its absence shows that arguments are
    // checked before anything is written.
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
