// What puzzle and map files may say about teaching pictures, citizens,
// conversations and props, and the one message each mistake gets.
#include <string>

#include <gtest/gtest.h>

#include "game/content/IslandFile.h"
#include "game/content/LevelFile.h"

namespace {

// 0 $$$$$
// 1 $d*D$
// 2 $*h*$
// 3 $***$
// 4 $$*$$
std::string Level(const std::string& extras) {
    return R"({"board": ["$$$$$", "$d*D$", "$*h*$", "$***$", "$$*$$"], "exit": {"at": [2, 4], "facing": "up"}, )" +
           extras + "}";
}

TEST(StoryFiles, APuzzlesTeachingPicturesAndCitizensRead) {
    const auto r = LevelFile::Parse(Level(R"("tutorial": {"fingers": [{"at": [2, 2], "points": "up", "shown": true}],
        "volumes": [{"at": [2, 2], "finger": 0, "rotation": [0, 0, 90]}, {"at": [1, 2], "undo": true}],
        "pictures": ["push", "undo"], "labels": true},
        "citizens": [{"at": [0, 3], "look": "child", "enableNum": 3, "disableNum": 10}])"),
                                    "t.json");
    ASSERT_TRUE(r.ok()) << r.error;
    const LevelFile::Tutorial& t = *r.data->tutorial;
    ASSERT_EQ(t.fingers.size(), 1u);
    EXPECT_EQ(t.fingers[0].points, Sokoban::Direction::Up);
    ASSERT_EQ(t.volumes.size(), 2u);
    EXPECT_EQ(t.volumes[0].rotation, engine::Vec3(0, 0, 90));
    EXPECT_TRUE(t.volumes[1].undo);
    EXPECT_EQ(t.volumes[1].finger, -1);
    EXPECT_TRUE(t.labels);
    ASSERT_EQ(r.data->citizens.size(), 1u);
    EXPECT_EQ(r.data->citizens[0].disableNum, 10);
}

TEST(StoryFiles, APuzzlesMistakesAreRefused) {
    const struct {
        const char* extras;
        const char* message;
    } cases[] = {
        {R"("tutorial": {"volumes": [{"at": [2, 2], "finger": 1}]})", "t.json: tutorial.volumes[0].finger: there is no finger 1"},
        {R"("tutorial": {"fingers": [{"at": [9, 2], "points": "up"}]})", "t.json: tutorial.fingers[0].at: [9, 2] is off the board"},
        {R"("tutorial": {"fingers": [{"at": [2, 2], "points": "north"}]})",
         "t.json: tutorial.fingers[0].points: must be \"left\", \"right\", \"up\" or \"down\""},
        {R"("tutorial": {"pictures": ["jump"]})", "t.json: tutorial.pictures: \"jump\" is not \"push\", \"water\", \"undo\", \"walk\", \"held\", \"tip\", \"stop\", \"tee\" or \"stack\""},
        {R"("tutorial": {"volumes": [{"at": [1, 2], "rotation": [0, 90]}]})", "t.json: tutorial.volumes[0].rotation: must be [x, y, z] in degrees"},
        {R"("tutorial": {"hints": []})", "t.json: tutorial: unknown key 'hints'"},
        {R"("citizens": [{"at": [2, 3]}])", "t.json: citizens[0].at: a citizen stands on a wall or beside the board, not in the play"},
        {R"("citizens": [{"at": [0, 3], "enableNum": -1}])", "t.json: citizens[0].enableNum: must be a whole number from 0 to 1000"},
        // a number beyond an int is refused, not narrowed (2^32 would be finger 0, 2^32 + 2 column 2)
        {R"("tutorial": {"fingers": [{"at": [2, 2], "points": "up"}], "volumes": [{"at": [2, 2], "finger": 4294967296}]})",
         "t.json: tutorial.volumes[0].finger: must be a finger's index"},
        {R"("tutorial": {"fingers": [{"at": [4294967298, 2], "points": "up"}]})", "t.json: tutorial.fingers[0].at: must be [col, row]"},
        {R"("citizens": [{"at": [4294967296, 3]}])", "t.json: citizens[0].at: must be [col, row]"},
        // the looks a map's citizens may have
        {R"("citizens": [{"at": [0, 3], "look": "pirate"}])",
         "t.json: citizens[0].look: \"pirate\" is not \"keeper\", \"fisher\" or \"child\""},
    };
    for (const auto& c : cases) {
        const auto r = LevelFile::Parse(Level(c.extras), "t.json");
        EXPECT_FALSE(r.ok()) << c.extras;
        EXPECT_EQ(r.error, c.message);
    }
}

std::string Map(const std::string& extras) {
    return R"({"name": "Island", "buttons": [{"name": "1-A", "levelName": "A", "unlockLevels": [], "at": [0, 0]}], )" +
           extras + "}";
}

TEST(StoryFiles, AMapsMistakesAreRefused) {
    const struct {
        const char* extras;
        const char* message;  // "" reads
    } cases[] = {
        {R"("citizens": [{"look": "fisher", "at": [1, 2]}], "conversations": [{"levelToBeat": "1-A", "pages": [{"look": "child", "text": "Hi"}]}],
            "ambience": {"minutesInDay": 2, "props": [{"kind": "boat", "at": [3, 4], "levelCount": 2, "showAfter": 1, "hideAfter": 5}]})",
         ""},
        {R"("citizens": [{"look": "pirate", "at": [1, 2]}])", "map.json: citizens[0].look: \"pirate\" is not \"keeper\", \"fisher\" or \"child\""},
        {R"("conversations": [{"levelToBeat": "1-Z", "pages": [{"look": "child", "text": "Hi"}]}])",
         "map.json: conversations[0].levelToBeat: '1-Z' names no button"},
        {R"("conversations": [{"levelToBeat": "All", "ifSolved": "1-A", "unlessSolved": "1-A", "pages": [{"look": "child", "text": "Hi"}]}])", ""},
        {R"("conversations": [{"levelToBeat": "All", "unlessSolved": "1-Z", "pages": [{"look": "child", "text": "Hi"}]}])",
         "map.json: conversations[0].unlessSolved: '1-Z' names no button"},
        {R"("conversations": [{"levelToBeat": "All", "ifSolved": 7, "pages": [{"look": "child", "text": "Hi"}]}])",
         "map.json: conversations[0].ifSolved: must be a button's name"},
        {R"("conversations": [{"levelToBeat": "None", "pages": []}])", "map.json: conversations[0]: has no pages"},
        {R"("conversations": [{"levelToBeat": "All", "pages": [{"look": "child"}]}])", "map.json: conversations[0].pages[0]: 'text' is missing"},
        {R"("ambience": {"props": [{"kind": "kraken", "at": [0, 0]}]})",
         "map.json: ambience.props[0].kind: \"kraken\" is not boat, buoy, mill, butterfly or hut"},
        {R"("ambience": {"props": [{"kind": "boat", "at": [0, 0], "showAfter": 5, "hideAfter": 2}]})",
         "map.json: ambience.props[0]: hideAfter must come after showAfter"},
        {R"("ambience": {"minutesInDay": 0})", "map.json: ambience.minutesInDay: must be from 0.1 to 1440"},
        // a number too large for a double is a refusal, not an abort
        {R"("citizens": [{"look": "fisher", "at": [1e400, 10]}])", "map.json: not valid JSON: number overflow parsing '1e400'"},
    };
    for (const auto& c : cases) {
        const IslandFile::Result r = IslandFile::Parse(Map(c.extras), "map.json");
        EXPECT_EQ(r.error, c.message) << c.extras;
        EXPECT_EQ(r.ok(), std::string(c.message).empty());
    }
}

}  // namespace
