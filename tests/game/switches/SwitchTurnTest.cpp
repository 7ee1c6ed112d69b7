// Whole switch turns on tiny boards: the player steps from (-1, 0) onto the
// plate at (0, 0), its partners lift, turn and lower their riders, and the
// player's step brings the riders down and records the turn.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Vec2.h"
#include "game/board/GameHud.h"
#include "game/pieces/CubeController.h"
#include "tests/game/switches/SwitchFixture.h"

using namespace switchtest;
using engine::Vec3;
using Sokoban::PlayerController;

namespace {

class SwitchTurnTest : public SwitchTest {
protected:
    void BeginWithPlate(Vec3 playerAt = Vec3(-1, 0, 0)) {
        BeginBoard();
        group = Group();
        stepped = AddPlate(group, 0, 0);
        AddPlayer(playerAt);
    }
    void Play() {
        End();
        Frames(1);
        ASSERT_TRUE(player->canMove);
    }
    // The step ends once the riders are down; the plates are lowered by then.
    void StepOn() {
        Step(1, 0);
        Frames(10);
    }
    static std::vector<std::string> Riders(const SwitchRotator* plate) {
        std::vector<std::string> names;
        for (const Passenger& p : plate->passengers) names.push_back(p.GO ? p.GO->name : "-");
        return names;
    }
    static bool TurnedAndDown(const SwitchRotator* plate, Vec3 rest, float turn) {
        return !plate->isRotating && Near(plate->transform().position(), rest) &&
               std::fabs(TurnOf(&plate->gameObject()) - turn) < 1e-3f;
    }

    GameObject* group = nullptr;
    SwitchRotator* stepped = nullptr;
};

TEST_F(SwitchTurnTest, PieceAcrossTwoPlatesRidesTheFirstAndLandsWhereItsRootWasCarried) {
    BeginWithPlate();
    SwitchRotator* first = AddPlate(group, 2, 0);
    SwitchRotator* second = AddPlate(group, 3, 0);
    // Its root stands on the second plate, off the first plate's centre.
    GameObject* bar = AddPiece("bar", "Crate", {{3, 0, 0, ""}, {2, 0, 0, ""}});
    Play();
    ASSERT_EQ(first->partners.size(), 2u);
    EXPECT_EQ(stepped->partners[0].get(), first);

    StepOn();
    EXPECT_TRUE(Sokoban::GameHud::CurrentLevel()->onSwitch);
    EXPECT_EQ(Riders(first), std::vector<std::string>{"bar"});
    EXPECT_TRUE(second->passengers.empty());
    EXPECT_EQ(SwitchRotator::passengerGOs.size(), 1u);

    // The root cell (3, 0) was carried to (2, -1); the cells kept their place on the piece.
    EXPECT_TRUE(Near(bar->transform().position(), Vec3(2, -1, 0)));
    EXPECT_TRUE(SameCells(CellsOf(bar), {{2, 0, 0}, {2, -1, 0}}));
    EXPECT_NEAR(TurnOf(bar), -90.0f, 1e-3f);
    EXPECT_TRUE(Near(bar->transform().GetChild(0)->localPosition(), Vec3::zero()));
    EXPECT_TRUE(Near(bar->transform().GetChild(1)->localPosition(), Vec3(-1, 0, 0)));

    // Every partner turns, riders or not; the stepped-on plate does not.
    EXPECT_TRUE(TurnedAndDown(first, {2, 0, 0.4f}, -90));
    EXPECT_TRUE(TurnedAndDown(second, {3, 0, 0.4f}, -90));
    EXPECT_TRUE(TurnedAndDown(stepped, {0, 0, 0.4f}, 0));
    EXPECT_FALSE(hud->isAnimating);

    auto* picture = stepped->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(picture->sprite, down);
    Step(-1, 0);
    EXPECT_EQ(picture->sprite, up);
}

TEST_F(SwitchTurnTest, LinkedPieceOffThePlateTurnsWithTheRiderButAFixedPipeStays) {
    BeginWithPlate();
    SwitchRotator* plate = AddPlate(group, 2, 0);
    GameObject* rider = AddPiece("rider", "Crate", {{2, 0, 0, "LR"}});
    GameObject* linked = AddPiece("linked", "Crate", {{3, 0, 0, "L"}});
    GameObject* end = AddPiece("end", "PipeEnd", {{1, 0, 0, "R"}});
    for (GameObject* go : {rider, linked, end}) WaterOf(go)->isMagnetic = true;
    Play();

    StepOn();
    EXPECT_EQ(Riders(plate), (std::vector<std::string>{"rider", "linked"}));
    EXPECT_TRUE(SameCells(CellsOf(linked), {{2, -1, 0}}));
    EXPECT_NEAR(TurnOf(linked), -90.0f, 1e-3f);
    EXPECT_TRUE(SameCells(CellsOf(rider), {{2, 0, 0}}));
    EXPECT_NEAR(TurnOf(rider), -90.0f, 1e-3f);
    EXPECT_TRUE(SameCells(CellsOf(end), {{1, 0, 0}}));
    EXPECT_NEAR(TurnOf(end), 0.0f, 1e-3f);

    // Still joined after the turn, now top to bottom; the end pipe let go.
    const auto& links = WaterOf(rider)->magnetLinks;
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].get(), linked);
}

TEST_F(SwitchTurnTest, PieceRestingOnTheRiderTurnsAndStaysOnTop) {
    BeginWithPlate();
    SwitchRotator* plate = AddPlate(group, 2, 0);
    GameObject* low = AddPiece("low", "Crate", {{2, 0, 0, ""}});
    GameObject* top = AddPiece("top", "Crate", {{2, 0, -1, ""}, {2, 1, -1, ""}});
    Play();

    StepOn();
    EXPECT_EQ(Riders(plate), (std::vector<std::string>{"low", "top"}));
    EXPECT_TRUE(SameCells(CellsOf(low), {{2, 0, 0}}));
    EXPECT_TRUE(SameCells(CellsOf(top), {{2, 0, -1}, {3, 0, -1}}));
    EXPECT_NEAR(TurnOf(top), -90.0f, 1e-3f);
}

TEST_F(SwitchTurnTest, OneBlockedRiderBouncesItsWholePlateWhileOtherPlatesTurn) {
    BeginWithPlate();
    SwitchRotator* blocked = AddPlate(group, 2, 0);
    SwitchRotator* free = AddPlate(group, 0, -2);
    GameObject* rider = AddPiece("rider", "Crate", {{2, 0, 0, "R"}});
    GameObject* linked = AddPiece("linked", "Crate", {{3, 0, 0, "L"}});
    WaterOf(rider)->isMagnetic = WaterOf(linked)->isMagnetic = true;
    // Raised like the riders, on the linked piece's second swept cell.
    AddPerched("perched", 2, -1);
    GameObject* other = AddPiece("other", "Crate", {{0, -2, 0, ""}, {0, -3, 0, ""}});
    Play();

    StepOn();
    ASSERT_EQ(blocked->passengers.size(), 2u);
    for (const Passenger& p : blocked->passengers) {
        SCOPED_TRACE(p.GO->name);
        EXPECT_FALSE(p.canRotate);
        EXPECT_FLOAT_EQ(p.rotatePercent, 0.5f);
        EXPECT_NEAR(TurnOf(p.GO.get()), 0.0f, 1e-3f);
    }
    EXPECT_TRUE(SameCells(CellsOf(rider), {{2, 0, 0}}));
    EXPECT_TRUE(SameCells(CellsOf(linked), {{3, 0, 0}}));
    EXPECT_TRUE(TurnedAndDown(blocked, {2, 0, 0.4f}, -90));

    EXPECT_TRUE(SameCells(CellsOf(other), {{0, -2, 0}, {-1, -2, 0}}));
    EXPECT_TRUE(TurnedAndDown(free, {0, -2, 0.4f}, -90));

    EXPECT_EQ(moveSource->clip, metal);
    EXPECT_GE(moveSource->pitch(), 0.37f);
    EXPECT_LE(moveSource->pitch(), 0.43f);
}

// How far a blocked rider gets, frame by frame, for each measure; a first
// frame already past its turning point never sounds the hit.
TEST_F(SwitchTurnTest, BlockedRiderSwingsBackAtItsMeasure) {
    struct Case {
        const char* name;
        float blockX, blockY;  // where the raised obstacle stands
        float dt;
        std::vector<float> angles;  // of the rider, each turn frame
        bool hit;
    } const cases[] = {
        {"1.0: three quarters", 3, -1, 1.0f / 60, {-12, -24, -36, -48, -60, -18, -6, 0}, true},
        {"0.5: half way", 3, -2, 1.0f / 60, {-12, -24, -36, -42, -30, -18, -6, 0}, true},
        {"1/3: half way", 2, -1, 1.0f / 60, {-12, -24, -36, -42, -30, -18, -6, 0}, true},
        {"0.25: a quarter", 2, 0, 1.0f / 60, {-12, -66, -54, -42, -30, -18, -6, 0}, true},
        {"0.25, long frames: back at once", 2, 0, 1.0f / 30, {-66, -42, -18, 0}, false},
        {"1.0, long frames", 3, -1, 1.0f / 30, {-24, -48, -18, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::Reset();
        BeginWithPlate();
        SwitchRotator* plate = AddPlate(group, 4, 0);
        // Cells one and two below the centre sweep (3, -1), (3, 0) and (3, -2), (2, -1), (2, 0).
        GameObject* rider = AddPiece("rider", "Crate", {{4, 0, 0, ""}, {4, -1, 0, ""}, {4, -2, 0, ""}});
        AddPerched("perched", c.blockX, c.blockY);
        Play();

        player->GetInput(1, 0);
        std::vector<float> angles;
        bool seen = false;
        for (int i = 0; i < 300; ++i) {
            world().Frame(c.dt);
            if (plate->isRotating) {
                seen = true;
                const float a = TurnOf(rider);
                if (!angles.empty() || std::fabs(a) > 1e-3f) angles.push_back(a);
            } else if (seen) {
                break;
            }
        }
        ASSERT_EQ(angles.size(), c.angles.size());
        for (std::size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], c.angles[i], 0.01f) << "frame " << i;
        EXPECT_EQ(moveSource->clip == metal, c.hit);
    }
}

TEST_F(SwitchTurnTest, PlayerPutOnAPlateOrSteppingOnDuringATurnDoesNothing) {
    struct Case {
        const char* name;
        Vec3 playerAt;
        std::function<void(SwitchTurnTest&)> arrive;
    } const cases[] = {
        {"undo", {0, 0, 0},
         [](SwitchTurnTest& b) {
             b.Step(-1, 0);
             b.hud->UIUndo();
             b.hud->UIUndoUp();
         }},
        {"restart", {0, 0, 0},
         [](SwitchTurnTest& b) {
             b.Step(-1, 0);
             b.hud->UIRestart();
         }},
        {"another turn running", {-1, 0, 0},
         [](SwitchTurnTest& b) {
             // As the touch walk does: a step started without the step test.
             b.hud->isAnimating = true;
             b.player->input = engine::Vec2(1, 0);
             b.player->StartSequence(b.player->move());
             b.Frames(15);
             b.hud->isAnimating = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::Reset();
        BeginWithPlate(c.playerAt);
        SwitchRotator* plate = AddPlate(group, 2, 0);
        GameObject* bar = AddPiece("bar", "Crate", {{2, 0, 0, ""}, {3, 0, 0, ""}});
        Play();
        c.arrive(*this);
        Frames(40);
        EXPECT_TRUE(Near(PlayerAt(), Vec3::zero()));
        EXPECT_FALSE(Sokoban::GameHud::CurrentLevel()->onSwitch);
        EXPECT_TRUE(SwitchRotator::passengerGOs.empty());
        EXPECT_TRUE(TurnedAndDown(plate, {2, 0, 0.4f}, 0));
        EXPECT_TRUE(SameCells(CellsOf(bar), {{2, 0, 0}, {3, 0, 0}}));
    }
}

TEST_F(SwitchTurnTest, FrameLongerThanAPhaseFinishesItAtOnce) {
    BeginWithPlate();
    SwitchRotator* plate = AddPlate(group, 2, 0);
    GameObject* bar = AddPiece("bar", "Crate", {{2, 0, 0, ""}, {2, 1, 0, ""}});
    Play();
    player->GetInput(1, 0);
    for (int i = 0; i < 30 && !plate->isRotating; ++i) Frames(1);
    ASSERT_TRUE(plate->isRotating);

    world().Frame(0.2f);  // the rest of the lift
    EXPECT_TRUE(Near(plate->transform().position(), Vec3(2, 0, -0.6f)));
    EXPECT_TRUE(Near(bar->transform().position(), Vec3(2, 0, -1)));
    EXPECT_NEAR(TurnOf(bar), 0.0f, 1e-3f);

    world().Frame(0.2f);  // the whole turn
    EXPECT_NEAR(TurnOf(&plate->gameObject()), -90.0f, 1e-3f);
    EXPECT_NEAR(TurnOf(bar), -90.0f, 1e-3f);
    EXPECT_TRUE(plate->isRotating);

    world().Frame(0.2f);  // settled, released and lowered
    EXPECT_FALSE(plate->isRotating);
    EXPECT_TRUE(Near(plate->transform().position(), Vec3(2, 0, 0.4f)));
    EXPECT_TRUE(SameCells(CellsOf(bar), {{2, 0, -1}, {3, 0, -1}}));
}

TEST_F(SwitchTurnTest, TurnIsPartOfThePlayersStepInTheHistory) {
    BeginWithPlate();
    AddPlate(group, 2, 0);
    GameObject* bar = AddPiece("bar", "Crate", {{2, 0, 0, ""}, {3, 0, 0, ""}});
    Play();
    StepOn();
    auto* cube = bar->GetComponent<Sokoban::CubeController>();
    EXPECT_EQ(hud->undoPositionIndex, 1);
    ASSERT_EQ(cube->undoRotations.size(), 2u);
    EXPECT_NEAR(cube->undoRotations[1].z, 270.0f, 1e-3f);
    EXPECT_TRUE(SameCells(CellsOf(bar), {{2, 0, 0}, {2, -1, 0}}));

    hud->UIUndo();
    hud->UIUndoUp();
    Frames(2);
    EXPECT_EQ(hud->undoPositionIndex, 0);
    EXPECT_TRUE(Near(PlayerAt(), Vec3(-1, 0, 0)));
    EXPECT_TRUE(SameCells(CellsOf(bar), {{2, 0, 0}, {3, 0, 0}}));
    EXPECT_NEAR(TurnOf(bar), 0.0f, 1e-3f);
}

}  // namespace
