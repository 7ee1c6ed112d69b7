/*
 * Checks the solver's distance table in three ways: its contents against fresh searches, its byte
 * form against damage, and the command that writes such tables to disk. Small boards written
 * inline as JSON are parsed into level data, the solver explores them in full, and the distances
 * it returns are packed into a table that is then read back. The solver, the runs and the log
 * share global state with the tests, so the fixture resets the world around each test and clears
 * the log before it. Later checks rely on that clean log when they count lines.
 */
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/sluice-cli/HintsCommand.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "game/hints/BoardSnapshot.h"
#include "game/content/LevelFile.h"
#include "game/hints/PuzzleSolver.h"
#include "game/play/PuzzleRun.h"
#include "game/hints/HintTable.h"

namespace {

namespace fs = std::filesystem;

// Joined by the compiler as adjacent string literals, so the macro has to expand to a quoted
// literal; file names are appended straight after the final slash.
const std::string kLevels = SLUICE_CONTENT_DIR "/levels/";

// The straight must go up and round to the gap beside the start; pushed the
// wrong way it is stuck for good.
constexpr const char* kPocket =
    R"({"name":"Pocket","board":["$$$$$$$","$d*D$$$","$****$$","$**h*c$","$***$$$","$$*$$$$"],
        "exit":{"at":[2,5],"facing":"up"}})";
// The same board with the straight one cell over: another puzzle.
constexpr const char* kPocketMoved =
    R"({"name":"Pocket","board":["$$$$$$$","$d*D$$$","$****$$","$*h**c$","$***$$$","$$*$$$$"],
        "exit":{"at":[2,5],"facing":"up"}})";

// Uses EXPECT rather than ASSERT because a fatal assertion can only return from a void function.
// On a parse failure the test is marked failed and carries on with an empty level instead of
// dereferencing a missing one.
LevelFile::Data Parse(const std::string& text) {
    LevelFile::Result parsed = LevelFile::Parse(text, "test.json");
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.ok() ? *parsed.data : LevelFile::Data{};
}

// Asks for a distance for each reachable board, not just one solution, which is what building a
// table needs. The thread count is a parameter so that runs with different counts can be compared.
PuzzleSolver::Result Everything(const LevelFile::Data& level, int threads = 1) {
    PuzzleSolver::Options options;
    options.countAll = true;
    options.distances = true;
    options.threads = threads;
    return PuzzleSolver::Solve(level, options);
}

class HintTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::Log::Clear();
    }
    void TearDown() override { engine::World::Reset(); }
};

// Boards met on a seeded wander, each compared with a search from it: a
// board the search solves in n steps is at n, one it proves unsolvable a
// dead end; the table read back from its bytes says the same.
TEST_F(HintTableTest, ATinyBoardsDistancesAreTheSearchsFromEachBoard) {
    const LevelFile::Data level = Parse(kPocket);
    const PuzzleSolver::Result all = Everything(level);
    // One distance per reachable board: a board missing here would later look unknown in the
    // table.
    ASSERT_EQ(all.distances.size(), all.reachable);
    const HintTable made = HintTable::FromDistances(level, all.distances);
    // The lookups below go through the parsed copy, so both the writing and the reading of the
    // bytes are under test.
    const std::optional<HintTable> table = HintTable::Parse(made.Bytes(), level, "Pocket");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), all.reachable);
    std::map<std::string, int> distance;
    for (const PuzzleSolver::Distance& d : all.distances) distance[d.key] = d.steps;

    // Snapshots are kept by value under their key, so they outlive the run that met them. Meeting
    // a board again leaves the first entry alone, and the size therefore counts distinct boards.
    std::map<std::string, BoardSnapshot> met;
    {
        PuzzleRun::Options options;
        // Stepping with the solver's own frame time keeps the wander's boards comparable with the
        // ones the search reaches; the huge time limit keeps the clock from ending the run.
        options.dt = PuzzleSolver::kFrameTime;
        options.maxSeconds = 1e9;
        PuzzleRun run(options);
        run.Open(level);
        run.Settle();
        // The standard fixes this generator's output for a given seed, and taking it modulo 4
        // avoids the library-dependent distributions, so the same moves are drawn on each
        // platform.
        std::mt19937 random(4);
        // Stops at 12 distinct boards or after 80 steps, whichever comes first, since each board
        // kept costs a search of its own.
        for (int i = 0; i < 80 && met.size() < 12; ++i) {
            run.Step("LRUD"[random() % 4]);
            // A finished run is reopened before the snapshot, so the board recorded is one still
            // in play.
            if (run.ended()) {
                run.Open(level);
                run.Settle();
            }
            const BoardSnapshot here = BoardSnapshot::Take();
            met.emplace(here.Key(), here);
        }
    }
    int solvable = 0, deadEnds = 0;
    for (const auto& [key, board] : met) {
        const PuzzleSolver::Result search = PuzzleSolver::Solve(level, {}, &board);
        // The verdict is optional and is dereferenced just below, so a search without one must
        // stop the test here.
        ASSERT_TRUE(search.solvable.has_value());
        // Checked before the map is indexed, because indexing with an absent key would insert a
        // distance of 0.
        ASSERT_TRUE(distance.count(key));
        const HintTable::Answer answer = table->Lookup(key);
        if (*search.solvable) {
            ++solvable;
            EXPECT_EQ(distance[key], static_cast<int>(search.moves.size()));
            EXPECT_EQ(answer.kind, HintTable::Answer::Kind::Steps);
            EXPECT_EQ(answer.steps, static_cast<int>(search.moves.size()));
        } else {
            ++deadEnds;
            EXPECT_EQ(distance[key], PuzzleSolver::kDeadEnd);
            EXPECT_EQ(answer.kind, HintTable::Answer::Kind::DeadEnd);
        }
    }
    // Guards against a wander that exercises just one branch above: it must have met at least two
    // solvable boards and one dead end.
    EXPECT_GT(solvable, 1);
    EXPECT_GT(deadEnds, 0);
    EXPECT_EQ(table->Lookup("not a board").kind, HintTable::Answer::Kind::Unknown);
}

TEST_F(HintTableTest, DistancesDoNotDependOnTheThreads) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build has no threads";
#endif
    const LevelFile::Data level = *LevelFile::Load(kLevels + "3-second-thoughts.json").data;
    const PuzzleSolver::Result one = Everything(level, 1);
    const PuzzleSolver::Result three = Everything(level, 3);
    ASSERT_EQ(one.distances.size(), three.distances.size());
    // Two empty lists would pass the size check and the loop without comparing anything, and
    // front() below needs an element.
    ASSERT_FALSE(one.distances.empty());
    // Compared index by index, so the order of the boards must match between thread counts too,
    // not merely the set.
    for (std::size_t i = 0; i < one.distances.size(); ++i) {
        EXPECT_EQ(one.distances[i].key, three.distances[i].key);
        EXPECT_EQ(one.distances[i].steps, three.distances[i].steps);
    }
    // The board after the walk-in is at the puzzle's par.
    EXPECT_EQ(one.distances.front().steps, *level.par);
}

// A table is outside input: anything but a whole table of this version for
// this very puzzle is refused with one log line.
TEST_F(HintTableTest, ADamagedOrForeignTableIsRefusedWithOneLine) {
    const LevelFile::Data level = Parse(kPocket);
    const std::string good = HintTable::FromDistances(level, Everything(level).distances).Bytes();
    // The edits below use fixed offsets: 20 header bytes, two 6-byte keys to swap and 8 checksum
    // bytes make 40, so a larger table keeps them from overlapping.
    ASSERT_GT(good.size(), 40u);
    // Takes just the first of the count's four bytes, which is the whole count as long as this
    // board has few enough positions to fit in a plain char.
    const std::size_t count = good[16];
    // Gives a copy of the good table with one byte replaced, leaving the original intact for the
    // next case.
    auto with = [&](std::size_t at, char byte) {
        std::string bytes = good;
        bytes[at] = byte;
        return bytes;
    };
    std::string deadEnds = good;
    // The distances take one byte per board and sit right before the 8 checksum bytes. With 10
    // boards this fills from 18 to 8 bytes before the end. 255 is a valid dead-end value, so
    // nothing but the checksum can notice.
    std::fill(deadEnds.end() - 8 - static_cast<std::ptrdiff_t>(count), deadEnds.end() - 8, static_cast<char>(255));
    std::string swapped = good;
    // Exchanges bytes 20 to 25 with 26 to 31, the first two keys, which breaks their sorted order.
    std::swap_ranges(swapped.begin() + 20, swapped.begin() + 26, swapped.begin() + 26);
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    };
    // The expected messages also pin the order of the checks. A huge count is refused for its size
    // before the length is compared, and swapped keys or a zero distance are reported as such
    // although the checksum no longer matches either.
    const Case cases[] = {
        {"empty", "", "not a hint table"},
        {"short", good.substr(0, good.size() - 1), "bytes, not the"},
        {"long", good + "x", "bytes, not the"},
        {"magic", with(0, 'X'), "not a hint table"},
        {"version", with(4, 1), "version 1, not 2"},
        {"count", with(16, static_cast<char>(count + 1)), "bytes, not the"},
        {"huge count", with(19, 0x7f), "more than a table holds"},
        {"order", swapped, "out of order"},
        {"distance 0", with(good.size() - 9, 0), "distance 0"},
        // the right header over a body that is not the one written
        {"every board a dead end", deadEnds, "checksum"},
        {"a key changed", with(20, static_cast<char>(good[20] ^ 1)), "checksum"},
        {"the checksum changed", with(good.size() - 1, static_cast<char>(good.back() ^ 1)), "checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so the single line counted below belongs to this parse.
        engine::Log::Clear();
        EXPECT_FALSE(HintTable::Parse(c.bytes, level, "hints/Pocket.hints"));
        ASSERT_EQ(engine::Log::Lines().size(), 1u);
        EXPECT_NE(engine::Log::Lines()[0].find("hints/Pocket.hints: "), std::string::npos);
        EXPECT_NE(engine::Log::Lines()[0].find(c.why), std::string::npos) << engine::Log::Lines()[0];
    }
    engine::Log::Clear();
    // The bytes are undamaged here; the refusal comes from the fingerprint of the board alone.
    EXPECT_FALSE(HintTable::Parse(good, Parse(kPocketMoved), "hints/Pocket.hints"));
    EXPECT_TRUE(engine::Log::Contains("made for another version of the puzzle"));
    // What is not the board or its rules does not matter.
    LevelFile::Data renamed = level;
    renamed.name = "Other";
    renamed.par = 3;
    EXPECT_EQ(HintTable::Fingerprint(renamed), HintTable::Fingerprint(level));
    EXPECT_TRUE(HintTable::Parse(good, renamed, "x"));
}

TEST_F(HintTableTest, TheHintsCommandWritesEveryPuzzlesTableOrSaysWhy) {
    const fs::path root = fs::path(SLUICE_TEST_TMP_DIR) / "hints-command";
    // A failed ASSERT returns before the cleanup at the end, so leftovers of an earlier run are
    // removed first.
    fs::remove_all(root);
    const fs::path good = root / "good", bad = root / "bad", out = root / "out", empty = root / "empty";
    fs::create_directories(empty);
    fs::create_directories(good);
    fs::create_directories(bad);
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic((good / "pocket.json").string(), kPocket));
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic((bad / "pocket.json").string(), kPocket));
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic((bad / "broken.json").string(), "{\"board\":"));
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char* says;  // in the error stream, or "" for none
    };
    const std::string g = good.string(), b = bad.string(), o = out.string(), e = empty.string();
    // Exit code 0 is success, 2 covers bad arguments and puzzles that get no table, and 3 means
    // the board limit was passed. The folder with the broken puzzle has to stay last, because the
    // checks after the loop read what it wrote.
    const Case cases[] = {
        {{g, "--out", o}, 0, ""},
        {{"--help"}, 0, ""},
        {{}, 2, "no puzzle folder given"},
        {{g}, 2, "no --out folder given"},
        {{g, "--out"}, 2, "--out needs a folder"},
        {{(root / "none").string(), "--out", o}, 2, "is not a folder"},
        {{e, "--out", o}, 2, "no puzzles in"},
        {{g, "--out", o, "--threads", "0"}, 2, "--threads needs a whole number"},
        {{g, "--out", o, "--frob"}, 2, "--frob"},
        {{g, g, "--out", o}, 2, "one puzzle folder only"},
        {{g, "--out", o, "--max-states", "3"}, 3, "more than 3 boards; no table"},
        {{b, "--out", o}, 2, "broken.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Without this, a table written by an earlier case could pass for the last one's output.
        fs::remove_all(out);
        std::ostringstream said, err;
        EXPECT_EQ(HintsCommand(c.args, said, err), c.exit);
        // Searching for an empty string succeeds in any text, so the quiet cases need an exact
        // comparison.
        if (*c.says == 0) {
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        }
    }
    // The last case still wrote the table of the puzzle that loads.
    const std::optional<std::string> bytes = engine::FileIO::ReadFile((out / "Pocket.hints").string());
    ASSERT_TRUE(bytes);
    const LevelFile::Data level = Parse(kPocket);
    const std::optional<HintTable> table = HintTable::Parse(*bytes, level, "Pocket.hints");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), Everything(level).reachable);

    // A table is named by its puzzle; a name that is not a plain file name
    // would put it outside --out (or make folders there), so it gets none.
    const fs::path unsafe = root / "unsafe";
    const std::string pocket = kPocket;
    const auto named = [&](const std::string& name) {
        std::string text = pocket;
        // Replaces the six letters of the name, the first match in the text. The new name goes
        // into the JSON unescaped. The lambda's deduced return type makes a copy, so no reference
        // to the local string escapes.
        return text.replace(text.find("Pocket"), 6, name);
    };
    const std::string absolute = (root / "absolute").string();
    fs::create_directories(unsafe);
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic((unsafe / "a.json").string(), named("../escaped")));
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic((unsafe / "b.json").string(), named(absolute)));
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic((unsafe / "c.json").string(), named("deeper/Pocket")));
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic((unsafe / "d.json").string(), named("..")));
    fs::remove_all(out);
    std::ostringstream said, err;
    // One run over the four puzzles must report each of them, so a refused name does not stop the
    // ones after it.
    EXPECT_EQ(HintsCommand({unsafe.string(), "--out", o}, said, err), 2);
    for (const std::string& name : {std::string("../escaped"), absolute, std::string("deeper/Pocket"), std::string("..")})
        EXPECT_NE(err.str().find("name: '" + name + "' is not a plain file name; no table"), std::string::npos)
            << name << "\n" << err.str();
    // From the output folder, "../escaped" would land here in its parent; the next two checks
    // cover the absolute path and the subfolder.
    EXPECT_FALSE(fs::exists(root / "escaped.hints"));
    EXPECT_FALSE(fs::exists(absolute + ".hints"));
    EXPECT_FALSE(fs::exists(out / "deeper"));
    fs::remove_all(root);
}

}  // namespace
