// The puzzle screen in a window of a phone's size (390 x 844): a click at
// the middle of the Undo button, fed as the window system would, undoes the
// last step and does nothing else (on a narrow screen it once restarted).
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/desktop/DesktopApp.h"
#include "engine/platform/desktop/DesktopInput.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "game/board/LevelHudLayout.h"
#include "game/play/PuzzleRun.h"

using namespace engine;

namespace {

constexpr int kWidth = 390, kHeight = 844;

class PhoneScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        app = std::make_unique<DesktopApp>(DesktopOptions::Hidden(kWidth, kHeight, SLUICE_FONTS_DIR));
        opened = app->Open();
    }
    static void TearDownTestSuite() { app.reset(); }
    void SetUp() override {
        ASSERT_TRUE(opened) << "no GL 3.3 window (is Xvfb running?)";
        ASSERT_EQ(app->framebufferWidth(), kWidth);
        ASSERT_EQ(app->framebufferHeight(), kHeight);
    }
    void TearDown() override {
        run.reset();
        World::Reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Step(1.0f / 60.0f);
    }
    static Rect ScreenRectOf(const char* name) {
        const GameObject* go = GameObject::Find(name);
        const auto* button = go ? go->GetComponent<Button>() : nullptr;
        return button ? button->ScreenRect() : Rect();
    }
    // The colour drawn at a screen point (from the bottom-left).
    static std::vector<int> PixelAt(Vec2 at) {
        const std::vector<uint8_t> pixels = app->ReadPixels();
        const size_t i = (static_cast<size_t>(at.y) * kWidth + static_cast<size_t>(at.x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    static inline std::unique_ptr<DesktopApp> app;
    static inline bool opened = false;
    std::unique_ptr<PuzzleRun> run;
};

TEST_F(PhoneScreenTest, AClickOnUndoUndoesOneStep) {
    Resources::SetRoot(SLUICE_CONTENT_DIR);
    run = std::make_unique<PuzzleRun>();
    ASSERT_EQ(run->Open(std::string(SLUICE_CONTENT_DIR) + "/levels/1-door-mat.json"), "");
    run->Settle();
    const auto before = run->State();
    run->Play({PuzzleRun::Move::Kind::Key, 'L'});
    ASSERT_EQ(run->State()["undoIndex"], 1);
    Frames(3);

    const Rect undo = ScreenRectOf("UndoButton"), restart = ScreenRectOf("RestartButton");
    ASSERT_GT(undo.width, 0.0f);
    const Vec2 centre = undo.center();
    EXPECT_FALSE(restart.Contains(centre)) << "Restart reaches over Undo";
    EXPECT_GE(undo.height, LevelHudLayout::MinTouchPixels(96) - 0.01f);
    // What is drawn there is the usable button's blue, not the board.
    const std::vector<int> drawn = PixelAt(centre + Vec2(0, undo.height * 0.4f - 2));
    EXPECT_GT(drawn[2], drawn[0] + 20) << drawn[0] << "," << drawn[1] << "," << drawn[2];

    app->input()->OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, centre);
    Frames(2);
    app->input()->OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, centre);
    Frames(60);
    run->Settle();
    const auto after = run->State();
    EXPECT_EQ(after["undoIndex"], 0) << "one step back; a restart would make it 2";
    EXPECT_EQ(after["player"]["cell"], before["player"]["cell"]);
}

}  // namespace
