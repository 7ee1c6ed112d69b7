#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/ambience/Tutorial.h"
#include "game/ambience/TutorialFail.h"
#include "game/ambience/TutorialLabels.h"
#include "game/board/GameHud.h"
#include "game/navigation/AStarPath.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
    static void Frame() { engine::World::Current().Frame(kDt); }
    static void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
    }

    // The finger parent with two fingers, "near" shown and "far" hidden.
    void Fingers() {
        fingers = GameObject::Create("TutorialFingers");
        nearFinger = GameObject::Create("near", &fingers->transform());
        farFinger = GameObject::Create("far", &fingers->transform());
        farFinger->SetActive(false);
        tooltip = GameObject::Create("UndoTooltip");
        tooltip->SetActive(false);
    }
    TutorialFail* Volume(GameObject* finger, bool undo) {
        auto* v = GameObject::Create("Volume")->AddComponent<TutorialFail>();
        v->tutorialFingers = fingers;
        v->finger = finger;
        v->isUndoTrigger = undo;
        v->undoTooltip = tooltip;
        return v;
    }
    // A piece of one cell: the root tagged "Crate", its cell "Tile".
    engine::Collider* Piece(Vec3 euler) {
        GameObject* root = GameObject::Create("Piece");
        root->tag = "Crate";
        root->transform().SetLocalEulerAngles(euler);
        GameObject* cell = GameObject::Create("Tile", &root->transform());
        cell->tag = "Tile";
        return cell->AddComponent<engine::BoxCollider>();
    }

    GameObject *fingers = nullptr, *nearFinger = nullptr, *farFinger = nullptr, *tooltip = nullptr;
};

TEST_F(TutorialTest, HintPicturesStepAsideForATappedWalkAndComeBack) {
    GameObject* layer = GameObject::Create("Tutorial");
    std::vector<engine::Image*> images;
    for (const char* name : {"push", "water"})
        images.push_back(GameObject::Create(name, &layer->transform())->AddComponent<engine::Image>());
    auto* tutorial = layer->AddComponent<Tutorial>();
    ASSERT_EQ(tutorial->images.size(), 2u);
    // The walk is the level's: its controller holds the flag.
    auto* level = GameObject::Create("GameHud")->AddComponent<Sokoban::GameHud>();
    const struct {
        bool walking;
        bool shown;
    } frames[] = {{false, true}, {true, false}, {true, false}, {false, true}};
    for (const auto& f : frames) {
        level->level.isProcessing = f.walking;
        Frame();
        for (engine::Image* image : images) EXPECT_EQ(image->enabled(), f.shown) << "walking " << f.walking;
        EXPECT_EQ(tutorial->inactive, f.walking);
    }
}

TEST_F(TutorialTest, AFingerShowsOnlyForAPieceTurnedTheWayItExpects) {
    const struct {
        const char* name;
        bool rotationRequired;
        Vec3 pieceEuler;
        bool fingerShown;
    } cases[] = {
        {"no turn asked", false, Vec3(0, 0, 270), true},
        {"turned as asked", true, Vec3(0, 0, 90), true},
        {"turned the wrong way", true, Vec3(0, 0, 270), false},
        {"just inside the tolerance", true, Vec3(0, 0, 90.2f), true},
        {"just outside it", true, Vec3(0, 0, 90.3f), false},
    };
    for (const auto& c : cases) {
        engine::World::Reset();
        Fingers();
        TutorialFail* volume = Volume(farFinger, false);
        volume->rotationRequired = c.rotationRequired;
        volume->rot = Vec3(0, 0, 90);
        TutorialFail::shouldUndo = true;
        volume->OnTriggerEnter(*Piece(c.pieceEuler));
        EXPECT_FALSE(nearFinger->activeSelf()) << c.name << ": the other fingers hide";
        EXPECT_EQ(farFinger->activeSelf(), c.fingerShown) << c.name;
        EXPECT_FALSE(TutorialFail::shouldUndo) << c.name << ": a normal volume ends the undo prompt";
    }
}

TEST_F(TutorialTest, AngleMatchDoesNotWrapRound) {
    Fingers();
    TutorialFail* volume = Volume(farFinger, false);
    volume->rot = Vec3(0, 0, 0);
    GameObject* pipe = GameObject::Create("Pipe");
    pipe->transform().SetLocalEulerAngles(Vec3(0, 0, 359.9f));
    EXPECT_FALSE(volume->RotatedAsNeeded(*pipe));
}

TEST_F(TutorialTest, OnlyPiecesCount) {
    Fingers();
    TutorialFail* volume = Volume(farFinger, false);
    GameObject* player = GameObject::Create("Player");
    player->tag = "Player";
    volume->OnTriggerEnter(*player->AddComponent<engine::BoxCollider>());
    EXPECT_TRUE(nearFinger->activeSelf());
    EXPECT_FALSE(farFinger->activeSelf());
}

TEST_F(TutorialTest, UndoButtonPulsesWhileAPieceRestsInADeadEndUntilUndoIsPressed) {
    Fingers();
    GameObject* undo = GameObject::Create(TutorialFail::kUndoButton);
    TutorialFail* deadEnd = Volume(nullptr, true);
    engine::Collider* piece = Piece(Vec3());
    deadEnd->OnTriggerEnter(*piece);
    deadEnd->OnTriggerStay(*piece);
    EXPECT_TRUE(TutorialFail::shouldUndo);
    EXPECT_TRUE(deadEnd->isAnimating);
    EXPECT_TRUE(tooltip->activeSelf());
    EXPECT_FALSE(fingers->activeSelf());
    float largest = 1;
    for (int i = 0; i < 120; ++i) {
        Frame();
        deadEnd->OnTriggerStay(*piece);  // a second pulse never starts
        largest = std::max(largest, undo->transform().localScale().x);
        EXPECT_LE(undo->transform().localScale().x, TutorialFail::kPulseScale + kDt);
    }
    EXPECT_GT(largest, 1.2f);

    TutorialFail::PressedUndo();
    Run(0.2);
    EXPECT_FALSE(deadEnd->isAnimating);
    EXPECT_EQ(undo->transform().localScale(), Vec3::one());
    EXPECT_FALSE(tooltip->activeSelf());
    EXPECT_TRUE(fingers->activeSelf());
}

TEST_F(TutorialTest, APieceInANormalVolumeEndsThePulse) {
    Fingers();
    GameObject::Create(TutorialFail::kUndoButton);
    TutorialFail* deadEnd = Volume(nullptr, true);
    TutorialFail* normal = Volume(farFinger, false);
    engine::Collider* piece = Piece(Vec3());
    deadEnd->OnTriggerStay(*piece);
    Run(0.5);
    ASSERT_TRUE(deadEnd->isAnimating);
    normal->OnTriggerEnter(*piece);
    Run(0.2);
    EXPECT_FALSE(deadEnd->isAnimating);
    EXPECT_FALSE(tooltip->activeSelf());
}

class TutorialLabelsTest : public TutorialTest {
protected:
    void Build() {
        engine::World::Current().BeginBuild();
        hud = GameObject::Create("GameHud")->AddComponent<Sokoban::GameHud>();
        GameObject* container = GameObject::Create("Labels");
        group = container->AddComponent<engine::CanvasGroup>();
        label1 = GameObject::Create("Label1", &container->transform());
        label2 = GameObject::Create("Label2", &container->transform());
        labels = container->AddComponent<TutorialLabels>();
        labels->label1 = label1;
        labels->label2 = label2;
        engine::World::Current().EndBuild();
        Frame();
    }
    Sokoban::GameHud* hud = nullptr;
    engine::CanvasGroup* group = nullptr;
    GameObject *label1 = nullptr, *label2 = nullptr;
    TutorialLabels* labels = nullptr;
};

TEST_F(TutorialLabelsTest, AppearWithTheFirstMoveStayThreeSecondsFadeAndNeverReturn) {
    Build();
    Run(2);
    EXPECT_FALSE(label1->activeSelf());
    EXPECT_FALSE(label2->activeSelf());
    hud->undoPositionIndex = 1;
    Frame();
    EXPECT_TRUE(label1->activeSelf());
    EXPECT_TRUE(label2->activeSelf());
    Run(2.9);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    Run(0.6);
    EXPECT_LT(group->alpha, 0.8f);
    EXPECT_GT(group->alpha, 0.2f);
    Run(1);
    EXPECT_TRUE(labels->hasAnimated);
    EXPECT_FALSE(label1->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    hud->undoPositionIndex = 4;
    Run(1);
    EXPECT_FALSE(label1->activeSelf());
}

TEST_F(TutorialLabelsTest, UndoToTheStartWithinThreeSecondsHidesThemButTheFadeStillEnds) {
    Build();
    hud->undoPositionIndex = 1;
    Run(1);
    hud->undoPositionIndex = 0;
    Frame();
    EXPECT_FALSE(label1->activeSelf());
    Run(3.5);
    EXPECT_TRUE(labels->hasAnimated);
    hud->undoPositionIndex = 2;
    Run(1);
    EXPECT_FALSE(label1->activeSelf());
    EXPECT_FALSE(label2->activeSelf());
}

}  // namespace
