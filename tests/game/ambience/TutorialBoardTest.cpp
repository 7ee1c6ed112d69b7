// The first puzzle as shipped, played through the real game: its finger,
// its dead ends with the undo prompt, its hint pictures and labels.
#include <gtest/gtest.h>

#include "engine/input/KeyCode.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/board/GameHud.h"
#include "game/ambience/Tutorial.h"
#include "game/ambience/TutorialFail.h"
#include "game/content/TutorialBuilder.h"
#include "tests/game/content/PlayedBoard.h"

namespace {

using engine::GameObject;
using engine::KeyCode;

class TutorialBoardTest : public playtest::PlayedBoard {
protected:
    static bool Active(const char* name) {
        const GameObject* go = GameObject::Find(name);
        return go != nullptr;
    }
    static GameObject* Finger() {
        const auto* volume = engine::World::Current().FindObjectOfType<TutorialFail>();
        return volume ? volume->finger.get() : nullptr;
    }
    static float UndoScale() { return GameObject::Find(TutorialFail::kUndoButton)->transform().localScale().x; }
    static void PressUndo() {
        auto* button = GameObject::Find(TutorialFail::kUndoButton)->GetComponent<engine::Button>();
        button->onPress.Invoke();
        button->onRelease.Invoke();
    }
};

TEST_F(TutorialBoardTest, ADeadEndMakesUndoPulseAndUndoingBringsTheFingerBack) {
    Open(std::string(SLUICE_CONTENT_DIR) + "/levels/1-door-mat.json");
    ASSERT_NE(Finger(), nullptr);
    EXPECT_TRUE(Finger()->activeSelf());
    EXPECT_FALSE(Active(TutorialBuilder::kUndoTooltip));
    EXPECT_FALSE(Active("Label1"));

    Press(KeyCode::RightArrow);
    Settle();
    Frame();
    EXPECT_TRUE(Active("Label1")) << "the first move shows the labels";
    Press(KeyCode::UpArrow);
    Settle();
    Press(KeyCode::LeftArrow);  // the pipe into the left wall: no way on
    Frames(60);
    EXPECT_TRUE(TutorialFail::shouldUndo);
    EXPECT_TRUE(Active(TutorialBuilder::kUndoTooltip));
    EXPECT_FALSE(Active(TutorialBuilder::kFingers));
    float largest = 1;
    for (int i = 0; i < 30; ++i) {
        Frame();
        largest = std::max(largest, UndoScale());
    }
    EXPECT_GT(largest, 1.1f);

    PressUndo();
    Settle();
    Frames(10);
    EXPECT_FALSE(TutorialFail::shouldUndo);
    EXPECT_FLOAT_EQ(UndoScale(), 1.0f);
    EXPECT_FALSE(Active(TutorialBuilder::kUndoTooltip));
    EXPECT_TRUE(Finger()->activeInHierarchy()) << "the pipe is back under the finger";
}

TEST_F(TutorialBoardTest, HintPicturesStepAsideForATappedWalk) {
    Open(std::string(SLUICE_CONTENT_DIR) + "/levels/1-door-mat.json");
    auto* layer = engine::World::Current().FindObjectOfType<Tutorial>();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->images.size(), 2u);
    Tap(Cell(3, 1 + 1));
    bool hidden = false;
    FramesUntil([&] {
        hidden = hidden || !layer->images[0]->enabled();
        return PuzzleRun::BoardIsIdle() && !Sokoban::GameHud::CurrentLevel()->isProcessing;
    });
    Frame();
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(layer->images[0]->enabled());
    EXPECT_TRUE(layer->images[1]->enabled());
}

TEST_F(TutorialBoardTest, PushingThePipeHomePutsTheFingerAway) {
    Open(std::string(SLUICE_CONTENT_DIR) + "/levels/1-door-mat.json");
    Press(KeyCode::UpArrow);
    // Before the solved board walks the player out.
    ASSERT_TRUE(FramesUntil([] { return !Active("Finger-2-2"); }, 60));
    ASSERT_NE(Finger(), nullptr);
    EXPECT_FALSE(Finger()->activeSelf());
    EXPECT_FALSE(TutorialFail::shouldUndo);
}

}  // namespace
