#pragma once
// A puzzle played frame by frame through the real game, headless: the level
// is built from a file or a level text, walks in, and then keys, touches and
// the level's buttons are fed exactly when a test wants them. After every
// frame the board is checked (boardwatch); the first problem fails the test.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Vec2.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "engine/ui/Button.h"
#include "game/board/ButtonController.h"
#include "game/board/GameHud.h"
#include "game/hints/HintController.h"
#include "game/play/PuzzleRun.h"
#include "game/navigation/AStarPath.h"
#include "tests/game/content/BoardWatch.h"

namespace playtest {

using engine::Vec2;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

class PlayedBoard : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override {
        run_.reset();
        engine::World::Reset();
    }

    static std::string WriteLevel(const std::string& name, const std::string& text) {
        // Test cases run side by side: each writes its own files.
        const std::string path = std::string(SLUICE_TEST_TMP_DIR) + "/" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
        EXPECT_TRUE(engine::FileIO::WriteFileAtomic(path, text));
        return path;
    }

    // Builds the level and runs until the walk-in is over.
    void Open(const std::string& path) {
        run_ = std::make_unique<PuzzleRun>(HintController::WithHint());
        const std::string problem = run_->Open(path);
        ASSERT_EQ(problem, "");
        for (int i = 0; i < 600 && (Sokoban::GameHud::CurrentLevel()->isEntering || !Player()->canMove); ++i) Frame();
    }

    PuzzleRun& run() { return *run_; }
    Sokoban::PlayerController* Player() const { return boardwatch::Player(); }
    Sokoban::GameHud* Hud() const { return engine::World::Current().FindObjectOfType<Sokoban::GameHud>(); }
    AStarPath* Path() const { return engine::World::Current().FindObjectOfType<AStarPath>(); }
    Vec3 PlayerAt() const { return Player()->transform().position(); }
    Vec3 Cell(int col, int row) const { return run_->level().ToWorld({col, row, 0}); }

    // One frame, then the board must still hold together.
    void Frame() {
        engine::World::Current().Frame(kDt);
        if (run_->ended() || !problem_.empty()) return;
        problem_ = boardwatch::EveryFrameHolds();
        if (!problem_.empty()) ADD_FAILURE() << "frame " << frames_ << ": " << problem_;
        ++frames_;
    }
    void Frames(int n) {
        for (int i = 0; i < n && !run_->ended(); ++i) Frame();
    }
    // Until nothing is under way or the puzzle is left.
    void Settle(int maxFrames = 1200) {
        for (int i = 0; i < maxFrames && !run_->ended(); ++i) {
            Frame();
            if (PuzzleRun::BoardIsIdle()) return;
        }
    }
    template <class Pred>
    bool FramesUntil(Pred done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !run_->ended(); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // A finger down on a cell and up again in the next frame.
    void Tap(Vec3 cell, int finger = 0) {
        auto& feed = engine::Input::feed();
        feed.BeginTouch(finger, ScreenOf(cell));
        Frame();
        feed.EndTouch(finger, ScreenOf(cell));
        Frame();
    }
    void Press(engine::KeyCode key) {
        engine::Input::feed().PressKey(key);
        Frame();
        engine::Input::feed().ReleaseKey(key);
    }
    // What the level's buttons call, at this very moment.
    static ButtonController* Button(const char* name) {
        const engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<ButtonController>() : nullptr;
    }

    bool WalkMarkersLeft() const {
        for (const engine::Transform* child : Path()->transform().children())
            if (!child->gameObject().pendingDestroy()) return true;
        return false;
    }

    const std::string& problem() const { return problem_; }

private:
    std::unique_ptr<PuzzleRun> run_;
    std::string problem_;
    int frames_ = 0;
};

}  // namespace playtest
