// The island map in a hidden window: two clicks of the mouse on a level
// button select it and then open its puzzle. Also draws the maps and the
// completion screen into the test scratch folder, for a look.
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/platform/desktop/DesktopApp.h"
#include "engine/platform/desktop/DesktopInput.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Resources.h"
#include "game/registry/BootScenes.h"
#include "game/content/IslandFile.h"
#include "game/progress/SaveData.h"
#include "game/progress/Unlocker.h"
#include "game/scenes/Menu.h"

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540;

class MapWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        app = std::make_unique<DesktopApp>(DesktopOptions::Hidden(kWidth, kHeight, SLUICE_FONTS_DIR));
        opened = app->Open();
    }
    static void TearDownTestSuite() { app.reset(); }
    void SetUp() override {
        ASSERT_TRUE(opened) << "no GL 3.3 window (is Xvfb running?)";
        const std::string folder = std::string(SLUICE_TEST_TMP_DIR) + "/map-window";
        std::filesystem::remove_all(folder);
        Paths::SetDataFolder(folder + "/data");
        Paths::SetConfigFolder(folder + "/config");
        Resources::SetRoot(SLUICE_CONTENT_DIR);
        World::Reset();
        // The map itself, past the title screen of a run.
        Menu::seenIt = true;
        ASSERT_TRUE(BootScenes::RegisterGameScenes(SLUICE_CONTENT_DIR).empty());
    }
    void TearDown() override {
        World::Reset();
        Paths::SetDataFolder("");
        Paths::SetConfigFolder("");
        Resources::SetRoot("");
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Step(1.0f / 60.0f);
    }
    static void Click(Vec2 at) {
        DesktopInput mouse(World::Current().Get<InputSystem>());
        mouse.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, at);
        Frames(1);
        mouse.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, at);
        Frames(1);
    }
    static Vec2 OnScreen(const char* button) {
        const Vec3 p = Camera::main()->WorldToScreenPoint(GameObject::Find(button)->transform().position());
        return Vec2(p.x, p.y);
    }
    static void Shot(const char* name) {
        EXPECT_TRUE(app->WriteScreenshot(std::string(SLUICE_TEST_TMP_DIR) + "/" + name));
    }

    static inline std::unique_ptr<DesktopApp> app;
    static inline bool opened = false;
};

TEST_F(MapWindowTest, TwoClicksOnALevelButtonOpenItsPuzzle) {
    SaveData::SolvedPuzzle("1-Door Mat");
    World::Current().LoadSceneNow("Island");
    Frames(30);
    Click(OnScreen("1-Coupling"));
    Frames(40);
    EXPECT_EQ(Scenes::ActiveName(), "Island");
    Click(OnScreen("1-Coupling"));
    Frames(30);
    ASSERT_EQ(Scenes::ActiveName(), "1-Coupling");
    EXPECT_NE(GameObject::Find("GameHud"), nullptr);
    Frames(20);
    // The board, not the sea, is in the middle of the window.
    const std::vector<uint8_t> pixels = app->ReadPixels();
    const uint8_t* middle = &pixels[(static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
    EXPECT_FALSE(middle[2] > middle[0] + 60 && middle[2] > middle[1]) << "sea-blue at the centre";
}

TEST_F(MapWindowTest, PicturesOfTheMapsAndTheCompletionScreen) {
    World::Current().LoadSceneNow("Island");
    Frames(40);
    Shot("map-island-new.png");

    // Half the main island solved, in the map's order.
    World::Reset();
    Menu::seenIt = true;
    ASSERT_TRUE(BootScenes::RegisterGameScenes(SLUICE_CONTENT_DIR).empty());
    IslandFile::Result island = IslandFile::Load(std::string(SLUICE_CONTENT_DIR) + "/islands/Island.json");
    ASSERT_TRUE(island.ok());
    for (std::size_t i = 2; i < 2 + 25; ++i) SaveData::SolvedPuzzle(island.data->buttons[i].name);
    SaveData::lastPuzzlePlayed = island.data->buttons[26].name;
    World::Current().LoadSceneNow("Island");
    Frames(40);
    Shot("map-island-half.png");

    World::Current().LoadSceneNow("IslandTwo");
    Frames(40);
    Shot("map-islandtwo-new.png");

    Unlocker::newlyUnlockedLevel = "4-Fulcrum";
    World::Current().LoadSceneNow("Complete");
    Frames(170);
    Shot("complete.png");
    EXPECT_EQ(Scenes::ActiveName(), "Complete");
}

}  // namespace
