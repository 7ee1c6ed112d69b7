#include <fstream>
#include <map>
#include <regex>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/content/IslandFile.h"
#include "game/content/LevelFile.h"
#include "game/scenes/LevelTitle.h"

namespace {

std::string Content(const std::string& path) { return std::string(SLUICE_CONTENT_DIR) + "/" + path; }

TEST(IslandFileTest, RefusalsAreOneMessageNamingTheProblem) {
    const std::string ok = R"("buttons": [{"name": "1-A", "levelName": "A", "unlockLevels": [], "at": [0, 0]}])";
    struct Case {
        std::string text, message;
    } cases[] = {
        {R"({"name": "Island", "colour": 1, )" + ok + "}", "map.json: unknown key 'colour'"},
        {R"({"name": "Island", "buttons": [{"name": "1-A", "levelName": "A", "at": [0, 0]},
                                          {"name": "1-A", "levelName": "B", "at": [5, 0]}]})",
         "map.json: buttons: '1-A' is named twice"},
        {R"({"name": "Island", "buttons": [{"name": "1-A", "levelName": "A", "unlockLevels": ["1-Z"], "at": [0, 0]}]})",
         "map.json: buttons '1-A'.unlockLevels: '1-Z' names no button"},
        {R"({"name": "Island", "areas": {"area3": ["1-Z"]}, )" + ok + "}", "map.json: areas.area3: '1-Z' names no button"},
        {R"({"name": "Island", "areas": {"area8": []}, )" + ok + "}", "map.json: areas: unknown key 'area8'"},
        {R"({"name": "Island", "buttons": [{"name": "1-A", "levelName": "A", "at": [0, 0], "difficulty": "tricky"}]})",
         "map.json: buttons[0] '1-A'.difficulty: 'tricky' is not easy, medium, hard or expert"},
        {R"({"name": "Island", "buttons": [{"name": "1-A", "levelName": "A"}]})", "map.json: buttons[0] '1-A': 'at' is missing"},
        {R"({"name": "Island", "camera": {"zoom": 3}, )" + ok + "}", "map.json: camera: unknown key 'zoom'"},
        {R"({"name": "Island", "camera": {"maxZoomOut": 120}, )" + ok + "}", "map.json: camera.maxZoomOut: must be from 140 to below 179"},
        {R"({"name": "Island", )", "map.json: line 1, column 20: not valid JSON: "},
        {"[1e400]", "map.json: not valid JSON: number overflow parsing '1e400'"},
        // A key given twice would otherwise be read as its last value.
        {R"({"name": "Island", "name": "Other", )" + ok + "}", "map.json: key 'name' is given twice"},
        {R"({"name": "Island", "camera": {"speed": 1, "speed": 2}, )" + ok + "}",
         "map.json: camera: key 'speed' is given twice"},
        {R"({"name": "Island", "conversations": [{"levelToBeat": "None", "pages": [{"text": "a", "text": "b"}]}], )" + ok + "}",
         "map.json: conversations[0].pages[0]: key 'text' is given twice"},
    };
    for (const Case& c : cases) {
        IslandFile::Result r = IslandFile::Parse(c.text, "map.json");
        EXPECT_FALSE(r.ok()) << c.message;
        EXPECT_EQ(r.error.substr(0, c.message.size()), c.message);
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

// A value quoted in a refusal is short, however deep or long it is in the file.
TEST(IslandFileTest, DeepOrLongValuesAreRefusedInOneShortLine) {
    const std::string map = R"({"name": "Island", "buttons": [{"name": "1-A", "levelName": "A", "at": [0, 0]}], )";
    const std::string deep = std::string(120000, '[') + std::string(120000, ']');
    struct Case {
        std::string text, starts;
    } cases[] = {
        {map + R"("citizens": [{"at": [0, 0], "look": )" + deep + "}]}", "map.json: citizens[0].look[0][0]"},
        {map + R"("citizens": [{"at": [0, 0], "look": ")" + std::string(60000, 'x') + "\"}]}",
         "map.json: citizens[0].look: \"xxxxx"},
        {map + R"("ambience": {"props": [{"kind": [1, 2], "at": [0, 0]}]}})",
         "map.json: ambience.props[0].kind: [...] is not boat"},
        {"[" + std::string(60000, '1') + "e400]", "map.json: not valid JSON: number overflow parsing '111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        const IslandFile::Result r = IslandFile::Parse(c.text, "map.json");
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error.substr(0, c.starts.size()), c.starts);
        EXPECT_LE(r.error.size(), 400u);
    }
}

TEST(IslandFileTest, TheShippedMapsHoldEveryButtonOfTheGame) {
    IslandFile::Result island = IslandFile::Load(Content("islands/Island.json"));
    IslandFile::Result two = IslandFile::Load(Content("islands/IslandTwo.json"));
    ASSERT_TRUE(island.ok()) << island.error;
    ASSERT_TRUE(two.ok()) << two.error;
    const auto& main = island.data->buttons;
    const auto& second = two.data->buttons;
    // Button 0 of each map names the other island, so 51 and 17 buttons leave 50 + 16 = 66
    // puzzles. A wrong count ends the test here, before the indexing below.
    ASSERT_EQ(main.size(), 51u);
    ASSERT_EQ(second.size(), 17u);
    EXPECT_EQ(main[0].name, "IslandTwo");
    EXPECT_EQ(main[0].levelName, "SECOND ISLAND");
    EXPECT_EQ(main[1].name, "7-Apogee");
    EXPECT_EQ(second[0].name, "Island");
    EXPECT_EQ(second[0].levelName, "MAIN ISLAND");
    // Defaults unless the file says otherwise.
    EXPECT_FLOAT_EQ(island.data->camera.limitLeft, -395);
    EXPECT_FLOAT_EQ(island.data->camera.maxZoomOut, 165);

    std::set<std::string> puzzles;
    // regex_match needs the whole name to fit: one digit, a hyphen, a capital, then letters and
    // spaces, as in "1-Door Mat". Index 0 is skipped below because "Island" and "IslandTwo" have
    // no such number.
    const std::regex title("[0-9]-[A-Z][A-Za-z ]*");
    for (const auto* buttons : {&main, &second})
        for (std::size_t i = 1; i < buttons->size(); ++i) {
            EXPECT_TRUE(std::regex_match((*buttons)[i].name, title)) << (*buttons)[i].name;
            // The set is shared by both maps, so a failed insert also catches a name repeated
            // across them.
            EXPECT_TRUE(puzzles.insert((*buttons)[i].name).second) << (*buttons)[i].name << " is on both maps";
        }
    EXPECT_EQ(puzzles.size(), 66u);
    for (const char* role : {"1-Door Mat", "4-Fulcrum", "7-Apogee", "8-Elbow Room"}) EXPECT_TRUE(puzzles.count(role)) << role;
    EXPECT_TRUE(two.data->Find("8-Elbow Room")->unlockLevels.empty());
    EXPECT_TRUE(island.data->Find("1-Door Mat")->unlockLevels.empty());

    // Every shipped puzzle has its button.
    std::ifstream index(Content("levels/index.json"));
    const nlohmann::json listed = nlohmann::json::parse(index);
    for (const auto& file : listed["puzzles"]) {
        LevelFile::Result level = LevelFile::Load(Content("levels/" + file.get<std::string>()));
        ASSERT_TRUE(level.ok()) << level.error;
        EXPECT_TRUE(puzzles.count(level.data->name)) << level.data->name;
    }
    // Area 7 is the second island; the six others cover the first.
    EXPECT_EQ(two.data->areas[6].size(), 16u);
    // Areas are numbered from 1 but stored from 0, so k = 0 to 5 covers areas 1 to 6.
    std::size_t inAreas = 0;
    for (int k = 0; k < 6; ++k) inAreas += island.data->areas[static_cast<std::size_t>(k)].size();
    EXPECT_EQ(inAreas, 49u);
}

// The camera glides to a chosen button and a pan is clamped to the limits,
// so a button outside them would be left the moment the player touches. The
// puzzle's screens title it from its scene name, the map from the button.
TEST(IslandFileTest, EveryShippedButtonLiesWithinItsCamerasLimitsAndIsTitledAsItsPuzzle) {
    for (const char* file : {"islands/Island.json", "islands/IslandTwo.json"}) {
        IslandFile::Result island = IslandFile::Load(Content(file));
        ASSERT_TRUE(island.ok()) << island.error;
        const IslandFile::Camera& c = island.data->camera;
        for (const IslandFile::Button& b : island.data->buttons) {
            EXPECT_TRUE(b.at.x >= c.limitLeft && b.at.x <= c.limitRight) << file << " " << b.name << " x " << b.at.x;
            EXPECT_TRUE(b.at.y >= c.limitBottom && b.at.y <= c.limitTop) << file << " " << b.name << " y " << b.at.y;
            if (b.name != "Island" && b.name != "IslandTwo") {
                EXPECT_EQ(b.levelName, LevelTitle(b.name)) << file;
            }
        }
    }
}

// The first island opens each area's puzzles by rising par. Area 6 is left
// out: its first pair teaches magnets alone before the switches join them.
TEST(IslandFileTest, TheFirstIslandsAreasOpenByRisingPar) {
    IslandFile::Result island = IslandFile::Load(Content("islands/Island.json"));
    ASSERT_TRUE(island.ok()) << island.error;
    std::map<std::string, int> par;
    std::ifstream index(Content("levels/index.json"));
    const nlohmann::json listed = nlohmann::json::parse(index);
    for (const auto& file : listed["puzzles"]) {
        LevelFile::Result level = LevelFile::Load(Content("levels/" + file.get<std::string>()));
        // The && keeps the par from being read when the load failed; a level without a par also
        // ends the test.
        ASSERT_TRUE(level.ok() && level.data->par) << level.error;
        par[level.data->name] = *level.data->par;
    }
    // Must come before the lookups below, since par[name] quietly adds a 0 for a name it does not
    // hold.
    ASSERT_EQ(par.size(), 66u);
    for (int area = 0; area < 5; ++area) {
        const auto& order = island.data->areas[static_cast<std::size_t>(area)];
        // Neighbours are compared, and equal pars pass: 3, 5, 5 is fine, while 3, 8, 5 fails at
        // its last pair.
        for (std::size_t i = 1; i < order.size(); ++i)
            EXPECT_LE(par[order[i - 1]], par[order[i]]) << order[i - 1] << " opens before " << order[i];
    }
}

}  // namespace
