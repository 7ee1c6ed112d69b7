#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/GameHud.h"
#include "game/art/MapPictures.h"
#include "game/content/LevelMenuBuilder.h"
#include "game/registry/PuzzleScenes.h"
#include "game/navigation/AStarPath.h"
#include "game/scenes/ButtonMenu.h"
#include "game/scenes/ButtonMenuMap.h"
#include "game/stage/Fading.h"
#include "tests/game/progress/MapFixture.h"

namespace {

class ButtonMenuTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        ASSERT_EQ(PuzzleScenes::Register(std::string(SLUICE_CONTENT_DIR) + "/levels/1-door-mat.json", nullptr, true), "");
        world().LoadSceneNow("1-Door Mat");
        Run(0.5);  // past the fade-in
    }
    static ButtonMenu* Menu() {
        return engine::GameObject::Find(LevelMenuBuilder::kMenuButton)->GetComponent<ButtonMenu>();
    }
    static bool PanelOpen() { return Menu()->menuContents->activeSelf(); }
    static void Tap(const char* name) {
        const engine::Vec2 at = engine::GameObject::Find(name)->GetComponent<engine::Button>()->ScreenRect().center();
        engine::Input::feed().BeginTouch(3, at);
        Frame();
        engine::Input::feed().EndTouch(3, at);
        Frame();
    }
};

TEST_F(ButtonMenuTest, TheMenuShowsTheTitleAndPausesTouchPlayWhileOpen) {
    EXPECT_EQ(Menu()->levelNameText->text, "DOOR MAT");
    EXPECT_FALSE(PanelOpen());
    Tap(LevelMenuBuilder::kMenuButton);
    EXPECT_TRUE(PanelOpen());
    EXPECT_TRUE(Sokoban::GameHud::CurrentLevel()->isPaused);
    EXPECT_EQ(Menu()->menuIcon->sprite->texture, MapPictures::kCross);
    Tap(LevelMenuBuilder::kMenuButton);
    EXPECT_FALSE(PanelOpen());
    EXPECT_FALSE(Sokoban::GameHud::CurrentLevel()->isPaused);
    EXPECT_EQ(Menu()->menuIcon->sprite->texture, MapPictures::kHamburger);
}

TEST_F(ButtonMenuTest, TheMenuIsRefusedDuringTheExitWalkAfterTheWinAndWhileFading) {
    bool* gates[] = {&Sokoban::GameHud::CurrentLevel()->isExiting, &Sokoban::GameHud::CurrentLevel()->solvedPuzzle, &Fading::isFading};
    for (bool* gate : gates) {
        *gate = true;
        Menu()->ToggleMenu();
        EXPECT_FALSE(PanelOpen());
        EXPECT_FALSE(Sokoban::GameHud::CurrentLevel()->isPaused);
        *gate = false;
    }
}

TEST_F(ButtonMenuTest, BackToMapFromThePanelAndOneReturnHoweverLongEscapeIsHeld) {
    Tap(LevelMenuBuilder::kMenuButton);
    Tap(LevelMenuBuilder::kBackButton);
    EXPECT_FALSE(Sokoban::GameHud::CurrentLevel()->isPaused);
    Run(0.3);
    EXPECT_EQ(engine::Scenes::ActiveName(), "Island");

    world().LoadSceneNow("1-Door Mat");
    Run(0.5);
    int islandLoads = 0;
    const int listener = engine::Scenes::AddLoadedListener([&](const std::string& s) { islandLoads += s == "Island"; });
    engine::Input::feed().PressKey(engine::KeyCode::Escape);
    Frame();
    Frame();
    EXPECT_TRUE(Menu()->backingUp);
    Run(1.0);
    engine::Input::feed().ReleaseKey(engine::KeyCode::Escape);
    engine::Scenes::RemoveLoadedListener(listener);
    EXPECT_EQ(islandLoads, 1);
    EXPECT_EQ(engine::Scenes::ActiveName(), "Island");
}

TEST_F(ButtonMenuTest, EscapeAfterTheWinDoesNotLeaveTheSolveBehind) {
    Sokoban::GameHud::CurrentLevel()->solvedPuzzle = true;
    engine::Input::feed().PressKey(engine::KeyCode::Escape);
    Run(0.5);
    engine::Input::feed().ReleaseKey(engine::KeyCode::Escape);
    EXPECT_FALSE(Menu()->backingUp);
    EXPECT_EQ(engine::Scenes::ActiveName(), "1-Door Mat");
    Sokoban::GameHud::CurrentLevel()->solvedPuzzle = false;
}

TEST_F(ButtonMenuTest, AMapButtonCannotBePressedWhileTheScreenFades) {
    engine::GameObject* go = engine::GameObject::Create("MapButton");
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<ButtonMenuMap>();
    EXPECT_FALSE(button->interactable);
    Frame();
    EXPECT_TRUE(button->interactable);
    Fading::isFading = true;
    Frame();
    EXPECT_FALSE(button->interactable);
    Fading::isFading = false;
}

}  // namespace
