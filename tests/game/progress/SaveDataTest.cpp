/*
 * Checks how progress moves between memory, the save file and the copies kept aside, in the binary
 * layout that .NET writes. PuzzleData turns the fields into bytes and back, while SaveData holds
 * the live progress and handles loading, saving and deleting. Most restarts are played as
 * World::Reset followed by LoadGame: the reset clears the progress in memory, so what is found
 * afterwards was read from disk. Unreadable saves and deleted games are renamed beside the
 * original under numbered names, and the tests compare their bytes with what was there before.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/FileIO.h"
#include "game/progress/BestMoves.h"
#include "game/progress/PuzzleData.h"
#include "game/progress/SaveData.h"
#include "tests/game/progress/SaveFixture.h"

namespace {

using engine::GameObject;
using savetest::Bytes;
using savetest::DotNetSave;
using savetest::FileShape;

thread_local int deletesSeen = 0;
// Registered once for the whole program, so it counts deletes made by any test on this thread;
// SetUp sets the count back to zero before each one.
const SaveData::DeleteHook countDeletes([] { ++deletesSeen; });

class SaveDataTest : public savetest::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        deletesSeen = 0;
    }

    // ASSERT_ macros cannot be used in a function that returns a value. A failure is therefore
    // recorded with EXPECT_, and an empty string is handed on.
    static std::string Serialized(const PuzzleData& data) {
        std::optional<std::string> bytes = data.Serialize();
        EXPECT_TRUE(bytes);
        return bytes.value_or("");
    }
};

TEST_F(SaveDataTest, FirstRunStartsFreshAndWritesNothing) {
    SaveData::LoadGame();
    EXPECT_TRUE(IsFresh());
    EXPECT_EQ(SaveData::PuzzleCount(), "0 / 50");
    // Loading creates no file; the first one appears with the first SaveGame.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(SavePath(), data + "/pipe.dat");
}

TEST_F(SaveDataTest, PuzzleCountIsOutOfFiftyWhateverTheCount) {
    // The count is not capped at the total: 65 solves read "65 / 50".
    for (int count : {1, 12, 50, 65}) {
        SaveData::completedPuzzles.clear();
        for (int i = 0; i < count; ++i) SaveData::SolvedPuzzle(std::to_string(i) + "-Level");
        EXPECT_EQ(SaveData::PuzzleCount(), std::to_string(count) + " / 50");
    }
}

TEST_F(SaveDataTest, SolvingRecordsEachPuzzleOnceInOrderWithoutSaving) {
    // Four calls with two different names: the repeats are dropped, and the order of the first
    // solves stays.
    for (const char* name : {"2-Elbow", "1-Door Mat", "2-Elbow", "1-Door Mat"}) SaveData::SolvedPuzzle(name);
    EXPECT_EQ(SaveData::completedPuzzles, (std::vector<std::string>{"2-Elbow", "1-Door Mat"}));
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(SaveDataTest, ProgressSurvivesARestart) {
    struct Case {
        const char* name;
        std::vector<std::string> puzzles;
        // None and the empty string are different states and must both come back as they were.
        std::optional<std::string> last;
        std::optional<std::string> island;
    };
    std::vector<std::string> many;
    for (int i = 0; i < 65; ++i) many.push_back(std::to_string(i % 9) + "-Puzzle " + std::to_string(i));
    // Lengths are stored in bytes, seven bits at a time: the ü makes "3-Tür" 6 bytes long, and 300
    // needs two length bytes, AC 02.
    const std::vector<Case> cases = {
        {"fresh", {}, std::nullopt, "Island"},
        {"second island", {"1-Door Mat", "2-Elbow"}, "2-Elbow", "IslandTwo"},
        {"after a delete the last puzzle is empty, not none", {}, "", "Island"},
        {"no island", {"1-Door Mat"}, std::nullopt, std::nullopt},
        {"names beyond ASCII and past one length byte", {"3-Tür", std::string(300, 'x')}, "3-Tür", "Island"},
        {"every puzzle and more", many, many.back(), "IslandTwo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetProgress(c.puzzles, c.last, c.island);
        ASSERT_TRUE(SaveData::SaveGame());
        engine::World::Reset();
        // Shows that the reset really emptied memory; without it the checks after LoadGame could
        // pass on leftovers.
        ASSERT_TRUE(IsFresh());
        SaveData::LoadGame();
        EXPECT_EQ(SaveData::completedPuzzles, c.puzzles);
        EXPECT_EQ(SaveData::lastPuzzlePlayed, c.last);
        EXPECT_EQ(SaveData::currentIsland, c.island);
        EXPECT_TRUE(std::filesystem::exists(SavePath()));
    }
}

TEST_F(SaveDataTest, ReadsWhatDotNetWrites) {
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "last puzzle shares the list's string" : "separate strings");
        FileShape shape;
        // When both fields hold the same string object, .NET writes the text once and refers to it
        // by id the second time, so the reader has to resolve such references as well as plain
        // strings.
        shape.lastSharesListItem = shared;
        std::optional<PuzzleData> read = PuzzleData::Deserialize(DotNetSave(shape).b);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->completedPuzzles, (std::vector<std::string>{"1-Door Mat", "2-Elbow"}));
        EXPECT_EQ(read->lastPuzzlePlayed, std::optional<std::string>("2-Elbow"));
        EXPECT_EQ(read->currentIsland, std::optional<std::string>("IslandTwo"));
    }
}

TEST_F(SaveDataTest, WritesWhatDotNetWrites) {
    // A list built by two adds has capacity 4 and version 2; .NET writes the
    // two names as separate strings when they are separate instances.
    FileShape shape;
    shape.lastSharesListItem = false;
    PuzzleData data{{"1-Door Mat", "2-Elbow"}, "2-Elbow", "IslandTwo"};
    // Compared byte for byte, so ids, capacity and version have to match, not just the fields.
    EXPECT_EQ(Serialized(data), DotNetSave(shape).b);
}

TEST_F(SaveDataTest, StaleBytesAfterTheEndRecordAreIgnored) {
    // What writing a shorter save over the start of a longer one leaves.
    const std::string longer = Serialized({{"1-Door Mat", "2-Elbow", "3-Overpass"}, "3-Overpass", "IslandTwo"});
    const std::string shorter = Serialized({{"1-Door Mat"}, "1-Door Mat", "Island"});
    // The splice below takes the longer save's tail from the shorter one's length onwards, so
    // there must be a tail to take.
    ASSERT_LT(shorter.size(), longer.size());
    WriteRaw(SavePath(), shorter + longer.substr(shorter.size()));

    SaveData::LoadGame();
    EXPECT_EQ(SaveData::completedPuzzles, (std::vector<std::string>{"1-Door Mat"}));
    EXPECT_EQ(SaveData::lastPuzzlePlayed, std::optional<std::string>("1-Door Mat"));
    EXPECT_EQ(SaveData::currentIsland, std::optional<std::string>("Island"));
    // Bytes after the end record do not make a file damaged, so nothing is moved aside.
    EXPECT_FALSE(std::filesystem::exists(SavePath() + ".damaged"));
}

TEST_F(SaveDataTest, SavingReplacesTheWholeFile) {
    WriteRaw(SavePath(), Serialized({{"1-Door Mat", "2-Elbow", "3-Overpass"}, "3-Overpass", "IslandTwo"}) +
                             std::string(64, 'z'));
    SetProgress({"1-Door Mat"}, "1-Door Mat", "Island");
    ASSERT_TRUE(SaveData::SaveGame());
    // Exact equality rules out a leftover tail of the longer file, which the loading test above
    // would not notice.
    EXPECT_EQ(ReadRaw(SavePath()), Serialized({{"1-Door Mat"}, "1-Door Mat", "Island"}));
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(SaveDataTest, ASaveThatCannotBeWrittenIsReported) {
    // A folder where the data folder should be: nothing can be created in it.
    std::filesystem::create_directories(root);
    WriteRaw(root + "/blocker", "x");
    // The data folder now points at a plain file, so no path below it can be created.
    engine::Paths::SetDataFolder(root + "/blocker");
    SetProgress({"1-Door Mat"}, std::nullopt, "Island");
    EXPECT_FALSE(SaveData::SaveGame());
    EXPECT_EQ(LinesContaining("Could not write the save file"), 1);
    // The failed save must leave what stood in its way untouched.
    EXPECT_EQ(ReadRaw(root + "/blocker"), "x");
}

// Each delete keeps its own numbered pair: a later one (here of a save with
// nothing solved, written by choosing a puzzle) never replaces the progress an
// earlier one kept, and each save lies beside its own best steps.
TEST_F(SaveDataTest, DeleteStartsANewGameAndKeepsEachOldSaveAsideWithItsBestSteps) {
    SetProgress({"1-Door Mat"}, "1-Door Mat", "Island");
    ASSERT_TRUE(SaveData::SaveGame());
    ASSERT_TRUE(BestMoves::Record("1-Door Mat", 3));
    // Read before the delete, so the copies put aside can be compared byte for byte.
    const std::string solved = ReadRaw(SavePath()), best = ReadRaw(BestMoves::FilePath());
    SaveData::DeleteGame();
    // Choosing a puzzle is enough to give the new game a save file of its own, with nothing solved
    // and no best steps.
    SaveData::lastPuzzlePlayed = "1-Coupling";
    ASSERT_TRUE(SaveData::SaveGame());
    const std::string empty = ReadRaw(SavePath());
    SaveData::DeleteGame();

    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_FALSE(std::filesystem::exists(BestMoves::FilePath()));
    EXPECT_EQ(ReadRaw(SavePath() + ".deleted"), solved);
    EXPECT_EQ(ReadRaw(BestMoves::FilePath() + ".deleted"), best);
    EXPECT_EQ(ReadRaw(SavePath() + ".deleted-2"), empty);
    // The second game had no best steps, so number 2 has a save alone. A best file here would mean
    // that the first game's steps had been paired with the wrong save.
    EXPECT_FALSE(std::filesystem::exists(BestMoves::FilePath() + ".deleted-2"));
    // The note exists only while a delete is under way; one left behind would be taken up at the
    // next boot.
    EXPECT_FALSE(std::filesystem::exists(data + SaveData::kDeleteNoteName));
    EXPECT_TRUE(SaveData::completedPuzzles.empty());
    // After a delete the last puzzle is the empty string, where a first run has none.
    EXPECT_EQ(SaveData::lastPuzzlePlayed, std::optional<std::string>(""));
    EXPECT_EQ(SaveData::currentIsland, std::optional<std::string>("Island"));
    EXPECT_EQ(deletesSeen, 2);
    EXPECT_EQ(SaveData::PuzzleCount(), "0 / 50");

    // A third takes the next free number of the pair, past a gap left by hand.
    std::filesystem::rename(SavePath() + ".deleted-2", SavePath() + ".deleted-3");
    // Needed because a delete without a save file does nothing.
    ASSERT_TRUE(SaveData::SaveGame());
    SaveData::DeleteGame();
    // The lowest free number is used, not one past the highest: with 3 taken and 2 free, the copy
    // becomes number 2.
    EXPECT_TRUE(std::filesystem::exists(SavePath() + ".deleted-2"));
}

// A delete killed at any point leaves, by the next boot, either the game as it
// was or the delete done: the save and its best steps both live, or both aside
// under one number.
TEST_F(SaveDataTest, ADeleteCutShortIsFinishedOrUndoneWholeAtTheNextBoot) {
    struct Case {
        const char* killed;
        // The steps of a delete in the order they happen: the note is written, the save goes
        // aside, then the best steps.
        bool noted, saveMoved, bestMoved;
        // The save's place decides. If it is still live, the delete is dropped and the game stays;
        // if it has gone aside, the boot moves the best steps after it.
        bool deleted;  // what the boot finds
    } cases[] = {
        {"before anything", false, false, false, false},
        {"after the note", true, false, false, false},
        {"after the save went aside", true, true, false, true},
        {"after the best steps went too", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killed);
        std::filesystem::remove_all(data);
        engine::World::Reset();
        SetProgress({"1-Door Mat"}, "1-Door Mat", "Island");
        ASSERT_TRUE(SaveData::SaveGame());
        ASSERT_TRUE(BestMoves::Record("1-Door Mat", 3));
        // An earlier delete's pair, which this one must not touch.
        WriteRaw(SavePath() + ".deleted", "older");
        WriteRaw(BestMoves::FilePath() + ".deleted", "{}");
        // The note holds the number chosen for the pair, so a boot that finishes the delete gives
        // the best steps the same suffix, here ".deleted-2", as the save already has.
        if (c.noted) WriteRaw(data + SaveData::kDeleteNoteName, R"({"number": 2})");
        if (c.saveMoved) std::filesystem::rename(SavePath(), SavePath() + ".deleted-2");
        if (c.bestMoved) std::filesystem::rename(BestMoves::FilePath(), BestMoves::FilePath() + ".deleted-2");

        // Clears memory, so the outcome depends on the files alone, as after a killed process.
        engine::World::Reset();
        SaveData::LoadGame();
        EXPECT_EQ(SaveData::completedPuzzles.empty(), c.deleted);
        EXPECT_EQ(std::filesystem::exists(SavePath()), !c.deleted);
        EXPECT_EQ(std::filesystem::exists(BestMoves::FilePath()), !c.deleted);
        EXPECT_EQ(std::filesystem::exists(SavePath() + ".deleted-2"), c.deleted);
        EXPECT_EQ(std::filesystem::exists(BestMoves::FilePath() + ".deleted-2"), c.deleted);
        // The best steps in memory have to agree with the file: gone with a finished delete, kept
        // with one that was undone.
        EXPECT_EQ(BestMoves::Best("1-Door Mat").has_value(), !c.deleted);
        EXPECT_EQ(ReadRaw(SavePath() + ".deleted"), "older");
        EXPECT_EQ(ReadRaw(BestMoves::FilePath() + ".deleted"), "{}");
        EXPECT_FALSE(std::filesystem::exists(data + SaveData::kDeleteNoteName));
    }
}

TEST_F(SaveDataTest, DeleteWithoutAFileChangesNothing) {
    SetProgress({"1-Door Mat"}, "1-Door Mat", "IslandTwo");
    // With no file to put aside the progress in memory stays as it is, and the delete hook does
    // not run.
    SaveData::DeleteGame();
    EXPECT_EQ(SaveData::completedPuzzles, (std::vector<std::string>{"1-Door Mat"}));
    EXPECT_EQ(SaveData::lastPuzzlePlayed, std::optional<std::string>("1-Door Mat"));
    EXPECT_EQ(SaveData::currentIsland, std::optional<std::string>("IslandTwo"));
    EXPECT_EQ(deletesSeen, 0);
}

// Every way a save file can be unusable: each is refused without crashing,
// kept beside as pipe.dat.damaged with its bytes untouched, and the game
// starts from a new game.
TEST_F(SaveDataTest, DamagedFilesAreKeptAsideAndTheGameStartsFresh) {
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases;

    const Bytes good = DotNetSave();
    // Cut exactly between two records, where what is left is well formed and the missing rest is
    // the only sign of damage.
    for (std::size_t cut : good.records) cases.push_back({"cut before record at " + std::to_string(cut), good.b.substr(0, cut)});
    // Inside records too: every other length the reader has to notice.
    for (std::size_t cut = 1; cut < good.b.size(); cut += 7) cases.push_back({"cut at byte " + std::to_string(cut), good.b.substr(0, cut)});

    // Overwrites bytes in a copy of the good save without changing its length, so the damage is
    // confined to the patched field.
    auto patched = [&](const std::string& name, std::size_t at, std::string with) {
        std::string b = good.b;
        b.replace(at, with.size(), with);
        cases.push_back({name, b});
    };
    // The byte before the text is its length, 9, which fits in a single byte.
    const std::size_t island = good.b.find("IslandTwo") - 1;
    patched("string length running into the next records", island, "\x7f");
    // A length takes at most five bytes. All five here have the top bit that announces another
    // one, so a reader without a limit would run on into the text.
    patched("string length with endless continuation bytes", island, "\xff\xff\xff\xff\xff");
    const std::size_t arrayRecord = good.records[7];
    // The index 7 relies on the record order DotNetSave produces, so the type byte is checked
    // before anything is patched at an offset from it.
    ASSERT_EQ(good.b[arrayRecord], 0x11);
    // The length follows the type byte and a four-byte id, hence the 5. Stored low byte first,
    // these bytes make 2147483647, and in the next case -1; neither may be used to reserve memory
    // or to loop.
    patched("array longer than the file", arrayRecord + 5, std::string("\xff\xff\xff\x7f", 4));
    patched("negative array length", arrayRecord + 5, std::string("\xff\xff\xff\xff", 4));

    FileShape shape;
    // The list's array has room for 4 items, so a size of 5 points past its end.
    shape.listSize = 5;
    cases.push_back({"list size past its items", DotNetSave(shape).b});
    // Back to the good shape before each change, so a case is refused for its own reason and not
    // for the previous one's.
    shape = {};
    shape.listSize = -1;
    cases.push_back({"negative list size", DotNetSave(shape).b});
    shape = {};
    shape.rootClass = "PuzzleDatum";
    cases.push_back({"root of another class", DotNetSave(shape).b});
    shape = {};
    shape.rootId = 3;
    cases.push_back({"root is the list", DotNetSave(shape).b});
    shape = {};
    // Within the array's 4 places but past its 2 names, so the third item counted is null.
    shape.listSize = 3;
    cases.push_back({"list counts a null item", DotNetSave(shape).b});

    Bytes text;
    // A small but complete stream: a header that names object 1 as the root, a string with that
    // id, and the end record. Only the kind of the root is wrong.
    text.Record(0x00).I32(1).I32(-1).I32(1).I32(0);
    text.Record(0x06).I32(1).Str("Island");
    text.Record(0x0B);
    cases.push_back({"root is a string", text.b});

    Bytes wrongMember;
    wrongMember.Record(0x00).I32(1).I32(-1).I32(1).I32(0);
    wrongMember.Record(0x0C).I32(2).Str(savetest::kAssembly);
    wrongMember.Record(0x05).I32(1).Str("PuzzleData").I32(2)
        .Str("lastPuzzlePlayed").Str("currentIsland")
        .U8(0x01).U8(0x00).U8(0x08)  // String, Primitive Int32
        .I32(2);
    // The values in member order: a null for the last puzzle, then the plain number 7 where the
    // island's string belongs.
    wrongMember.Record(0x0A).I32(7);
    wrongMember.Record(0x0B);
    cases.push_back({"island is a number and the list is missing", wrongMember.b});

    // An empty file counts as damaged and is kept aside, unlike a missing one, which is a normal
    // first run.
    cases.push_back({"empty file", ""});
    cases.push_back({"not a save at all", "{\"completedPuzzles\": []}\n"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(PuzzleData::Deserialize(c.bytes));
        WriteRaw(SavePath(), c.bytes);
        // Progress from before the load, so IsFresh shows that a refused file resets the game
        // instead of leaving old values in place.
        SetProgress({"stale"}, "stale", "IslandTwo");
        engine::Log::Clear();

        SaveData::LoadGame();

        EXPECT_TRUE(IsFresh());
        EXPECT_FALSE(std::filesystem::exists(SavePath()));
        ASSERT_TRUE(std::filesystem::exists(SavePath() + ".damaged"));
        EXPECT_EQ(ReadRaw(SavePath() + ".damaged"), c.bytes);
        EXPECT_EQ(LinesContaining("is damaged"), 1);
        // Frees the plain name for the next case, whose copy would otherwise become ".damaged-2".
        std::filesystem::remove(SavePath() + ".damaged");
    }
}

TEST_F(SaveDataTest, AnEarlierDamagedFileIsNeverOverwritten) {
    for (const char* junk : {"first", "second"}) {
        // The first load has moved the earlier file away, so this creates a new save and not a
        // longer one.
        WriteRaw(SavePath(), junk);
        SaveData::LoadGame();
    }
    EXPECT_EQ(ReadRaw(SavePath() + ".damaged"), "first");
    EXPECT_EQ(ReadRaw(SavePath() + ".damaged-2"), "second");
    EXPECT_EQ(LinesContaining("pipe.dat.damaged-2"), 1);
}

TEST_F(SaveDataTest, AfterADamagedFileTheNextSaveWritesAGoodOne) {
    WriteRaw(SavePath(), "junk");
    SaveData::LoadGame();
    SaveData::SolvedPuzzle("1-Door Mat");
    // The damaged file no longer holds the save's name, so this write cannot replace it.
    ASSERT_TRUE(SaveData::SaveGame());
    engine::World::Reset();
    SaveData::LoadGame();
    EXPECT_EQ(SaveData::completedPuzzles, (std::vector<std::string>{"1-Door Mat"}));
    EXPECT_EQ(ReadRaw(SavePath() + ".damaged"), "junk");
}

TEST_F(SaveDataTest, OneInstanceSurvivesSceneLoads) {
    // Both scenes build a SaveData of their own, so each load brings a second one that has to give
    // way to the first.
    auto build = [] { GameObject::Create("SaveData")->AddComponent<SaveData>(); };
    engine::Scenes::Register("A", build);
    engine::Scenes::Register("B", build);
    engine::World& world = engine::World::Current();
    world.LoadSceneNow("A");
    SaveData* first = SaveData::saveData.get();
    ASSERT_NE(first, nullptr);
    for (const char* scene : {"B", "A"}) {
        SCOPED_TRACE(scene);
        engine::Scenes::Load(scene);
        // Two frames give the requested load and the removal of the surplus object time to finish
        // before instances are counted.
        world.Frame(1.0f / 60);
        world.Frame(1.0f / 60);
        ASSERT_EQ(engine::Scenes::ActiveName(), scene);
        std::vector<SaveData*> all = world.FindObjectsOfType<SaveData>(true);
        ASSERT_EQ(all.size(), 1u);
        // The count alone would also pass if the newcomer had replaced the original, so the
        // pointer is compared as well.
        EXPECT_EQ(all[0], first);
        EXPECT_EQ(SaveData::saveData.get(), first);
    }
    SaveData::SolvedPuzzle("1-Door Mat");
    engine::World::Reset();
    // The instance ends with its world, and the shared handle then reads as empty instead of
    // keeping the old address.
    EXPECT_FALSE(SaveData::saveData);
    EXPECT_TRUE(IsFresh());
}

}  // namespace
