// Magnetic links: which pieces cling to which, and how the links follow the board.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/board/BoardFixture.h"

using namespace boardtest;
using engine::Vec3;

namespace {

class MagnetTest : public BoardTest {
public:

    std::vector<std::string> LinkNames(GameObject* piece) {
        std::vector<std::string> names;
        for (const auto& link : WaterOf(piece)->magnetLinks) names.push_back(link ? link->name : "<gone>");
        return names;
    }
    std::vector<std::string> TouchingNames(GameObject* piece) {
        std::vector<std::string> names;
        for (const auto& [water, cell] : WaterOf(piece)->magnetsTouching)
            names.push_back(water ? water->gameObject().name : "<gone>");
        return names;
    }
};

// Boards from level text; the player walks in from below. A dry end pipe in
// a corner keeps the board unsolved, so the player is not walked out again.
const std::vector<std::string> kSquare = {"A****", "*****", "*****", "*****", "  *  "};
nlohmann::json ExitBelow(int col, int row) { return {{"at", {col, row}}, {"facing", "up"}}; }
const nlohmann::json kExitBelow = ExitBelow(2, 4);

struct PieceSketch {
    std::string name;
    std::vector<Cell> cells;
    bool magnetic;
};

struct LinkCase {
    const char* name;
    std::vector<PieceSketch> pieces;
    std::map<std::string, std::vector<std::string>> links;     // in discovery order
    std::map<std::string, std::vector<std::string>> touching;  // pieces not listed touch nothing
};

const LinkCase kLinkCases[] = {
    {"side by side without facing openings",
     {{"A", {{0, 0, 0, "T"}}, true}, {"B", {{1, 0, 0, "T"}}, true}},
     {{"A", {}}, {"B", {}}},
     {}},
    {"facing openings join",
     {{"A", {{0, 0, 0, "R"}}, true}, {"B", {{1, 0, 0, "L"}}, true}},
     {{"A", {"B"}}, {"B", {"A"}}},
     {{"A", {"B"}}, {"B", {"A"}}}},
    {"an ordinary piece between two magnets joins neither",
     {{"A", {{0, 0, 0, "R"}}, true}, {"B", {{1, 0, 0, "LR"}}, false}, {"C", {{2, 0, 0, "L"}}, true}},
     {{"A", {}}, {"B", {}}, {"C", {}}},
     {}},
    {"a chain lists far pieces too, in the order found",
     {{"A", {{0, 0, 0, "R"}}, true}, {"B", {{1, 0, 0, "LR"}}, true}, {"C", {{2, 0, 0, "L"}}, true}},
     {{"A", {"B", "C"}}, {"B", {"A", "C"}}, {"C", {"B", "A"}}},
     {{"A", {"B"}}, {"B", {"A", "C"}}, {"C", {"B"}}}},
    {"a ring lists every other piece once",
     {{"A", {{0, 0, 0, "RT"}}, true},
      {"B", {{1, 0, 0, "LT"}}, true},
      {"C", {{1, 1, 0, "BL"}}, true},
      {"D", {{0, 1, 0, "RB"}}, true}},
     {{"A", {"B", "C", "D"}}, {"B", {"A", "D", "C"}}, {"C", {"B", "A", "D"}}, {"D", {"C", "B", "A"}}},
     {{"A", {"B", "D"}}, {"B", {"A", "C"}}, {"C", {"B", "D"}}, {"D", {"C", "A"}}}},
    {"a piece joined to itself touches itself but is never its own link",
     {{"A", {{0, 0, 0, "R"}, {1, 0, 0, "L"}}, true}},
     {{"A", {}}},
     {{"A", {"A"}}}},
};

TEST_F(MagnetTest, LinksFollowJointsBetweenMagneticPieces) {
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        engine::World::Reset();
        std::vector<NamedPiece> named;
        for (const PieceSketch& sketch : c.pieces) named.push_back({sketch.name, sketch.cells, sketch.magnetic});
        const std::map<std::string, GameObject*> made = LoadPieces(kSquare, kExitBelow, named);
        Frames(1);
        for (const auto& [name, expected] : c.links) EXPECT_EQ(LinkNames(made.at(name)), expected) << name;
        for (const auto& [name, piece] : made) {
            const auto it = c.touching.find(name);
            EXPECT_EQ(TouchingNames(piece), it == c.touching.end() ? std::vector<std::string>{} : it->second)
                << name;
        }
    }
}

TEST_F(MagnetTest, AJointIsRecordedAtTheCellNextToTheOpening) {
    GameObject* a = LoadPieces(kSquare, kExitBelow,
                               {{"A", {{0, 0, 0, "R"}, {0, 1, 0, "T"}}, true},
                                {"B", {{1, 0, 0, "L"}}, true},
                                {"C", {{0, 2, 0, "B"}}, true}})
                        .at("A");
    Frames(1);
    const auto& touching = WaterOf(a)->magnetsTouching;
    ASSERT_EQ(touching.size(), 2u);
    EXPECT_EQ(touching[0].second, Vec3(1, 0, 0));
    EXPECT_EQ(touching[1].second, Vec3(0, 2, 0));
}

TEST_F(MagnetTest, AClusterMovesAsOneOrNotAtAll) {
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "the upper magnet faces a wall" : "free");
        engine::World::Reset();
        // The player walks in to the origin.
        auto made = LoadPieces({blocked ? "A***$" : "A****", "*****", "  *  "}, ExitBelow(2, 2),
                               {{"A", {{1, 0, 0, "T"}}, true}, {"B", {{1, 1, 0, "B"}}, true}});
        GameObject* a = made.at("A");
        GameObject* b = made.at("B");
        FinishWalkIn();
        ASSERT_EQ(LinkNames(a), std::vector<std::string>{"B"});

        Step(1, 0);
        const float x = blocked ? 1.0f : 2.0f;
        EXPECT_EQ(PlayerAt(), Vec3(x - 1, 0, 0));
        EXPECT_EQ(a->transform().position(), Vec3(x, 0, 0));
        EXPECT_EQ(b->transform().position(), Vec3(x, 1, 0));
        EXPECT_EQ(LinkNames(a), std::vector<std::string>{"B"});
        EXPECT_EQ(LinkNames(b), std::vector<std::string>{"A"});
    }
}

TEST_F(MagnetTest, LinksAreRebuiltAfterEveryStepUndoAndRestart) {
    auto made = LoadPieces({"A********", "*********", "    *    "}, ExitBelow(4, 2),
                           {{"A", {{1, 0, 0, "R"}}, true}, {"B", {{3, 0, 0, "L"}}, true}});
    GameObject* a = made.at("A");
    GameObject* b = made.at("B");
    FinishWalkIn();
    EXPECT_TRUE(LinkNames(a).empty());

    Step(1, 0);  // A now faces B
    EXPECT_EQ(LinkNames(a), std::vector<std::string>{"B"});
    EXPECT_EQ(LinkNames(b), std::vector<std::string>{"A"});

    hud->UIUndo();  // apart again
    EXPECT_TRUE(LinkNames(a).empty());
    EXPECT_TRUE(LinkNames(b).empty());
    hud->UIUndoUp();

    Step(1, 0);
    Step(1, 0);  // pushes the pair together
    EXPECT_EQ(b->transform().position(), Vec3(4, 0, 0));
    EXPECT_EQ(LinkNames(a), std::vector<std::string>{"B"});
    hud->UIRestart();
    EXPECT_TRUE(LinkNames(a).empty());
    EXPECT_TRUE(LinkNames(b).empty());
}

}  // namespace
