// The plate's decisions at rest: the swept-cell walk of a rider's quarter
// turn, who rides along, the landing test and the group rule.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/switches/SwitchFixture.h"

using namespace switchtest;
using engine::Vec3;

namespace {

enum class Thing { None, Wall, Crate, Hole, Plate, Player, Rider, LinkedStart, LinkedEnd };

struct ProbeCase {
    const char* name;
    Vec3 tile;  // the rider's one cell, from the plate's centre
    Thing thing;
    Vec3 at;  // where the thing stands
    bool free;
    float percent;
};

constexpr float kInf = std::numeric_limits<float>::infinity();

const ProbeCase kProbeCases[] = {
    {"below, nothing in the way", {0, -1, 0}, Thing::None, {}, true, 1.0f},
    {"below, first swept cell", {0, -1, 0}, Thing::Wall, {-1, -1, 0}, false, 1.0f},
    {"below, second swept cell", {0, -1, 0}, Thing::Crate, {-1, 0, 0}, false, 0.5f},
    {"below, off the path", {0, -1, 0}, Thing::Wall, {1, -1, 0}, true, 1.0f},
    {"two below, first", {0, -2, 0}, Thing::Wall, {-1, -2, 0}, false, 0.5f},
    {"two below, second", {0, -2, 0}, Thing::Wall, {-2, -1, 0}, false, 1.0f / 3.0f},
    {"two below, third", {0, -2, 0}, Thing::Wall, {-2, 0, 0}, false, 0.25f},
    {"lower left, own cell", {-1, -1, 0}, Thing::Wall, {-1, -1, 0}, false, 1.0f},
    {"lower left, second", {-1, -1, 0}, Thing::Wall, {-1, 0, 0}, false, 0.5f},
    {"lower left, last", {-1, -1, 0}, Thing::Wall, {-1, 1, 0}, false, 1.0f},
    {"lower right, own cell", {1, -1, 0}, Thing::Wall, {1, -1, 0}, false, 1.0f},
    {"lower right, second", {1, -1, 0}, Thing::Wall, {0, -1, 0}, false, 0.5f},
    {"lower right, last", {1, -1, 0}, Thing::Wall, {-1, -1, 0}, false, 1.0f},
    {"on the centre", {0, 0, 0}, Thing::Crate, {0, 0, 0}, false, kInf},
    {"hole in the way", {0, -1, 0}, Thing::Hole, {-1, -1, 0}, true, 1.0f},
    {"other plate in the way", {0, -1, 0}, Thing::Plate, {-1, 0, 0}, true, 1.0f},
    {"player in the way", {0, -1, 0}, Thing::Player, {-1, -1, 0}, true, 1.0f},
    {"fellow rider in the way", {0, -1, 0}, Thing::Rider, {-1, -1, 0}, true, 1.0f},
    {"linked start pipe in the way", {0, -1, 0}, Thing::LinkedStart, {-1, -1, 0}, true, 1.0f},
    {"linked end pipe in the way", {0, -1, 0}, Thing::LinkedEnd, {-1, 0, 0}, true, 1.0f},
};

class SwitchRotatorTest : public SwitchTest {};

TEST_F(SwitchRotatorTest, ProbeWalkOfTheQuarterTurn) {
    for (const ProbeCase& c : kProbeCases) {
        SCOPED_TRACE(c.name);
        engine::World::Reset();
        BeginBoard();
        SwitchRotator* plate = AddPlate(Group(), 0, 0);
        GameObject* rider = AddPiece("rider", "Crate", {{c.tile.x, c.tile.y, 0, ""}});
        Repivot(rider, Vec3::zero());
        GameObject* thing = nullptr;
        switch (c.thing) {
            case Thing::None: break;
            case Thing::Wall: thing = AddWall(c.at.x, c.at.y); break;
            case Thing::Crate:
            case Thing::Rider: thing = AddPiece("thing", "Crate", {{c.at.x, c.at.y, 0, ""}}); break;
            case Thing::Hole: thing = AddHole(c.at.x, c.at.y); break;
            case Thing::Plate: thing = &AddPlate(Group("Other"), c.at.x, c.at.y)->gameObject(); break;
            case Thing::Player: thing = &AddPlayer(c.at)->gameObject(); break;
            case Thing::LinkedStart: thing = AddPiece("thing", "PipeStart", {{c.at.x, c.at.y, 0, ""}}); break;
            case Thing::LinkedEnd: thing = AddPiece("thing", "PipeEnd", {{c.at.x, c.at.y, 0, ""}}); break;
        }
        End();
        Frames(1);
        // Linked after the level's own rebuild, which would find no joint here.
        if (c.thing == Thing::LinkedStart || c.thing == Thing::LinkedEnd) {
            WaterOf(rider)->isMagnetic = true;
            WaterOf(rider)->magnetLinks.emplace_back(thing);
        }

        std::vector<Passenger> riders(1);
        riders[0].GO = rider;
        riders[0].water = WaterOf(rider);
        if (c.thing == Thing::Rider) {
            riders.emplace_back();
            riders[1].GO = thing;
        }
        float percent = -1.0f;
        EXPECT_EQ(plate->CanRotate(riders[0], percent, riders), c.free);
        if (std::isinf(c.percent)) {
            EXPECT_TRUE(std::isinf(percent) && percent > 0) << percent;
        } else {
            EXPECT_FLOAT_EQ(percent, c.percent);
        }
    }
}

// Who rides with the piece standing on the plate: what clings to it or rests
// on it, recursively, but never a fixed start or end pipe.
TEST_F(SwitchRotatorTest, RidersAreThePieceOnThePlateAndWhatClingsOrRestsOnIt) {
    BeginBoard();
    SwitchRotator* plate = AddPlate(Group(), 0, 0);
    GameObject* base = AddPiece("base", "Crate", {{0, 0, 0, ""}, {0, 1, 0, ""}});
    AddPiece("stacked", "Crate", {{0, 1, -1, ""}});
    AddPiece("stackedStart", "PipeStart", {{0, 0, -1, ""}});
    GameObject* linked = AddPiece("linked", "Crate", {{3, 0, 0, ""}});
    AddPiece("onLinked", "Crate", {{3, 0, -1, ""}});
    GameObject* linkedEnd = AddPiece("linkedEnd", "PipeEnd", {{4, 0, 0, ""}});
    AddPiece("bystander", "Crate", {{1, 0, 0, ""}});
    End();
    Frames(1);
    WaterOf(base)->isMagnetic = true;
    WaterOf(base)->magnetLinks = {linkedEnd, linked};
    WaterOf(linked)->isMagnetic = true;
    WaterOf(linkedEnd)->isMagnetic = true;

    SwitchRotator::passengerGOs.clear();
    plate->GatherPassengers();
    std::vector<std::string> names;
    for (const Passenger& p : plate->passengers) names.push_back(p.GO->name);
    EXPECT_EQ(names, (std::vector<std::string>{"base", "linked", "onLinked", "stacked"}));
    ASSERT_EQ(SwitchRotator::passengerGOs.size(), 4u);
    EXPECT_EQ(plate->passengers[1].water.get(), WaterOf(linked));

    // A second gathering in the same activation finds everything claimed.
    plate->passengers.clear();
    plate->GatherPassengers();
    EXPECT_TRUE(plate->passengers.empty());
}

// The landing test and the group rule, on riders standing at rest.
TEST_F(SwitchRotatorTest, LandingTestAndGroupRule) {
    struct Case {
        const char* name;
        bool blockLanding;  // a crate where the far cell lands, off its swept path
        bool blockPath;     // a wall on the linked piece's path
        bool canRotate;
        float percent;
    } const cases[] = {
        {"free", false, false, true, 1.0f},
        {"only the landing cell is taken", true, false, false, 1.0f},
        {"one rider blocked on its path", false, true, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::Reset();
        BeginBoard();
        SwitchRotator* plate = AddPlate(Group(), 0, 0);
        // The far cell (1, -2) sweeps (1, -2), (0, -2), (-1, -2), (-2, -2)
        // and lands on (-2, -1), which its walk never looks at.
        GameObject* rider = AddPiece("rider", "Crate", {{0, 0, 0, ""}, {1, -2, 0, ""}});
        GameObject* linked = AddPiece("linked", "Crate", {{0, 1, 0, ""}});
        if (c.blockLanding) AddPiece("lander", "Crate", {{-2, -1, 0, ""}});
        if (c.blockPath) AddWall(1, 0);  // second swept cell of (0, 1): 0.5
        End();
        Frames(1);
        WaterOf(rider)->isMagnetic = true;
        WaterOf(rider)->magnetLinks = {linked};

        SwitchRotator::passengerGOs.clear();
        plate->GatherPassengers();
        ASSERT_EQ(plate->passengers.size(), 2u);
        // The turn decides once every root lies on the turning line.
        Repivot(linked, Vec3::zero());
        if (c.blockLanding) {
            float percent = 0;
            EXPECT_TRUE(plate->CanRotate(plate->passengers[0], percent, plate->passengers));
        }
        plate->DecideRotations();
        for (const Passenger& p : plate->passengers) {
            SCOPED_TRACE(p.GO->name);
            EXPECT_EQ(p.canRotate, c.canRotate);
            EXPECT_FLOAT_EQ(p.rotatePercent, c.percent);
            // The trial turn is put back, and the quarter is clockwise.
            EXPECT_FLOAT_EQ(TurnOf(p.GO.get()), 0.0f);
            EXPECT_TRUE(Near(p.toRotation * Vec3(0, 1, 0), Vec3(1, 0, 0)));
        }
    }
}

// An infinite measure from a tile on the centre is capped by the group rule.
TEST_F(SwitchRotatorTest, GroupRuleCapsAnInfiniteMeasure) {
    BeginBoard();
    SwitchRotator* plate = AddPlate(Group(), 0, 0);
    AddPiece("rider", "Crate", {{0, 0, 0, ""}});
    AddWall(0, 0);
    End();
    Frames(1);
    SwitchRotator::passengerGOs.clear();
    plate->GatherPassengers();
    plate->DecideRotations();
    ASSERT_EQ(plate->passengers.size(), 1u);
    EXPECT_FALSE(plate->passengers[0].canRotate);
    EXPECT_FLOAT_EQ(plate->passengers[0].rotatePercent, 1.0f);
}

}  // namespace
