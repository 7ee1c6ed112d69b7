#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/content/IslandFile.h"
#include "game/headless/UnlockCheck.h"

namespace {

using Names = std::vector<std::string>;

IslandFile::Button Button(std::string name, Names unlockLevels) {
    IslandFile::Button b;
    b.name = std::move(name);
    b.levelName = b.name;
    b.unlockLevels = std::move(unlockLevels);
    return b;
}

IslandFile::Data Map(std::string name, std::vector<IslandFile::Button> buttons) {
    IslandFile::Data map;
    map.name = std::move(name);
    map.buttons = std::move(buttons);
    return map;
}

// The first puzzle alone, then groups of two, each button of a group opened by
// any puzzle of the group before.
std::vector<IslandFile::Data> Groups(int groups) {
    std::vector<IslandFile::Button> buttons{Button("1-Door Mat", {})};
    Names before{"1-Door Mat"};
    for (int g = 0; g < groups; ++g) {
        const Names group{"1-" + std::to_string(g) + "a", "1-" + std::to_string(g) + "b"};
        for (const std::string& name : group) buttons.push_back(Button(name, before));
        before = group;
    }
    return {Map("Island", buttons)};
}

TEST(UnlockCheckTest, FindsStrandingsAndSolvesThatOpenTooFewOrTooMany) {
    struct Case {
        const char* what;
        std::vector<IslandFile::Data> maps;
        Names neverOpen, badOrder, opened;
    };
    const Case cases[] = {
        {"groups of two", Groups(5), {}, {}, {}},
        {"a loop nothing opens",
         {Map("Island", {Button("1-Door Mat", {}), Button("1-B", {"1-C"}), Button("1-C", {"1-B"})})},
         {"1-B", "1-C"},
         {},
         {}},
        {"one at a time",
         {Map("Island", {Button("1-Door Mat", {}), Button("1-B", {"1-Door Mat"}), Button("1-C", {"1-B"}),
                         Button("1-D", {"1-B"})})},
         {},
         {"1-Door Mat"},
         {"1-B"}},
        {"four at once",
         {Map("Island", {Button("1-Door Mat", {}), Button("1-B", {"1-Door Mat"}), Button("1-C", {"1-Door Mat"}),
                         Button("1-D", {"1-Door Mat"}), Button("1-E", {"1-Door Mat"})})},
         {},
         {"1-Door Mat"},
         {"1-B", "1-C", "1-D", "1-E"}},
        {"the finale and the next map's first open alone",
         {Map("Island", {Button("IslandTwo", {"7-Apogee"}), Button("1-Door Mat", {}), Button("1-B", {"1-Door Mat"}),
                         Button("1-C", {"1-Door Mat"}), Button("7-Apogee", {"1-B", "1-C"})}),
          Map("IslandTwo", {Button("Island", {}), Button("8-X", {}), Button("8-Y", {"8-X"}), Button("8-Z", {"8-X"})})},
         {},
         {},
         {}},
        {"a second puzzle alone behind the door",
         {Map("Island", {Button("IslandTwo", {"1-B"}), Button("1-Door Mat", {}), Button("1-B", {"1-Door Mat"}),
                         Button("1-C", {"1-Door Mat"})}),
          Map("IslandTwo", {Button("Island", {}), Button("8-X", {}), Button("8-Y", {"8-X"}), Button("8-Z", {"8-Y"}),
                            Button("8-W", {"8-Y"})})},
         {},
         {"1-Door Mat", "1-B", "8-X"},
         {"8-Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UnlockCheck::Report report = UnlockCheck::Run(c.maps);
        EXPECT_EQ(report.neverOpen, c.neverOpen);
        EXPECT_EQ(report.badOrder, c.badOrder);
        EXPECT_EQ(report.openedByBadOrder, c.opened);
        EXPECT_TRUE(report.everyOrder);
    }
}

TEST(UnlockCheckTest, ALimitSaysNotEveryOrderWasSeen) {
    const UnlockCheck::Report report = UnlockCheck::Run(Groups(24), 100);
    EXPECT_FALSE(report.everyOrder);
    EXPECT_TRUE(report.badOrder.empty());
}

TEST(UnlockCheckTest, ShippedMapsNeverStrandThePlayer) {
    std::vector<IslandFile::Data> maps;
    for (const char* file : {"Island.json", "IslandTwo.json"}) {
        IslandFile::Result loaded = IslandFile::Load(std::string(SLUICE_CONTENT_DIR) + "/islands/" + file);
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        maps.push_back(std::move(*loaded.data));
    }
    const UnlockCheck::Report report = UnlockCheck::Run(maps);
    EXPECT_EQ(report.puzzles, 66u);
    EXPECT_TRUE(report.neverOpen.empty());
    EXPECT_TRUE(report.badOrder.empty()) << report.badOrder.back();
}

}  // namespace
