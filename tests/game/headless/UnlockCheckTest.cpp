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

// Two chains of 49, each puzzle opened by the one before: two open until every button opens.
std::vector<IslandFile::Data> TwoChains() {
    std::vector<IslandFile::Button> buttons{Button("1-Door Mat", {}), Button("2-Head", {})};
    for (const char* chain : {"1-", "2-"})
        for (int i = 1; i < 49; ++i) {
            const std::string before = i == 1 ? (chain == std::string("1-") ? "1-Door Mat" : "2-Head")
                                              : chain + std::to_string(i - 1);
            buttons.push_back(Button(chain + std::to_string(i), {before}));
        }
    return {Map("Island", buttons)};
}

TEST(UnlockCheckTest, FindsStrandingsAndOrdersThatOpenTooFewOrTooMany) {
    struct Case {
        const char* what;
        std::vector<IslandFile::Data> maps;
        Names neverOpen, badOrder, openAfter;
    };
    const Case cases[] = {
        {"two chains", TwoChains(), {}, {}, {}},
        {"a loop nothing opens",
         {Map("Island", {Button("1-Door Mat", {}), Button("1-B", {"1-C"}), Button("1-C", {"1-B"})})},
         {"1-B", "1-C"},
         {"1-Door Mat"},
         {}},
        {"four at once",
         {Map("Island", {Button("1-Door Mat", {}), Button("1-B", {"1-Door Mat"}), Button("1-C", {"1-Door Mat"}),
                         Button("1-D", {"1-Door Mat"}), Button("1-E", {"1-Door Mat"})})},
         {},
         {"1-Door Mat"},
         {"1-B", "1-C", "1-D", "1-E"}},
        // The second map's puzzles wait behind its door: alone, 1-B is too few.
        {"a door",
         {Map("Island", {Button("IslandTwo", {"1-B"}), Button("1-Door Mat", {}), Button("1-B", {"1-Door Mat"})}),
          Map("IslandTwo", {Button("Island", {}), Button("8-X", {}), Button("8-Y", {})})},
         {},
         {"1-Door Mat"},
         {"1-B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UnlockCheck::Report report = UnlockCheck::Run(c.maps);
        EXPECT_EQ(report.neverOpen, c.neverOpen);
        EXPECT_EQ(report.badOrder, c.badOrder);
        EXPECT_EQ(report.openAfterBadOrder, c.openAfter);
        EXPECT_TRUE(report.everyOrder);
    }
    // i solved from one chain and j from the other, for every i + j up to 49 (all open from there).
    EXPECT_EQ(UnlockCheck::Run(TwoChains()).solvedSets, 50u * 51u / 2u);
}

TEST(UnlockCheckTest, ALimitSaysNotEveryOrderWasSeen) {
    const UnlockCheck::Report report = UnlockCheck::Run(TwoChains(), 100);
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
}

}  // namespace
