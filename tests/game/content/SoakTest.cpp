// Every shipped puzzle played by a random hand for a few thousand frames:
// keys pressed and held, taps and swipes anywhere, taps on the player, undo
// tapped and held, restart, all at random moments, also in the middle of
// steps, walks and switch turns. After every frame the board must hold
// together (boardwatch), and undoing to the start of the history must give
// the start board exactly. Seeded, so a failure plays again the same way.
// SLUICE_SOAK_FRAMES sets a longer run by hand, SLUICE_ALL_PUZZLES=1 every
// puzzle instead of the sample (ShippedPuzzles.h).
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/pieces/CubeController.h"
#include "tests/game/content/PlayedBoard.h"
#include "tests/game/content/ShippedPuzzles.h"

namespace {

using engine::KeyCode;
using engine::Vec2;
using engine::Vec3;

int SoakFrames() {
    if (const char* text = std::getenv("SLUICE_SOAK_FRAMES")) {
        const int frames = std::atoi(text);
        if (frames > 0) return frames;
    }
    return 6000;
}

// Stable across runs and platforms, unlike std::hash.
std::uint32_t Seed(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

class SoakTest : public playtest::PlayedBoard, public ::testing::WithParamInterface<std::string> {
protected:
    static constexpr int kBoardFinger = 0;
    static constexpr int kButtonFinger = 1;

    std::mt19937 rng_;
    boardwatch::Snapshot start_;
    KeyCode heldKey_ = KeyCode::None;
    int keyUntil_ = 0;
    // A gesture in progress: where the finger goes next and when it lifts.
    Vec2 boardFrom_, boardTo_;
    int boardMoves_ = 0, boardMove_ = 0;
    bool boardDown_ = false;
    bool buttonDown_ = false;
    Vec2 buttonAt_;
    int buttonUntil_ = 0;
    int frame_ = 0;

    int Roll(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

    void OpenPuzzle() {
        ReleaseAll();
        Open(shipped::kLevels + GetParam());
        start_ = boardwatch::Take();
    }

    void ReleaseAll() {
        auto& feed = engine::Input::feed();
        if (heldKey_ != KeyCode::None) feed.ReleaseKey(heldKey_);
        heldKey_ = KeyCode::None;
        if (boardDown_) feed.EndTouch(kBoardFinger, boardTo_);
        if (buttonDown_) feed.EndTouch(kButtonFinger, buttonAt_);
        boardDown_ = buttonDown_ = false;
    }

    Vec3 RandomCell() {
        const auto& level = run().level();
        return level.ToWorld({Roll(level.Width() + 2) - 1, Roll(level.Height() + 2) - 1, 0});
    }

    Vec2 ButtonPoint(const char* name) {
        const engine::GameObject* go = engine::GameObject::Find(name);
        const auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
        return button ? button->ScreenRect().center() : Vec2::zero();
    }

    // Maybe start something new; a finger or key already busy is left to finish.
    void Act() {
        if (Roll(4) != 0) return;
        auto& feed = engine::Input::feed();
        const int what = Roll(100);
        if (what < 30) {
            if (heldKey_ != KeyCode::None) feed.ReleaseKey(heldKey_);
            const KeyCode keys[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow};
            heldKey_ = keys[Roll(4)];
            feed.PressKey(heldKey_);
            keyUntil_ = frame_ + 1 + Roll(24);
        } else if (what < 68) {
            if (boardDown_) return;
            Vec3 from = what < 48 ? RandomCell() : PlayerAt();
            Vec3 to = from;
            if (what >= 56) {
                // A swipe from a piece, when there is one, some cells along an axis.
                const auto pieces = engine::World::Current().FindObjectsOfType<Sokoban::CubeController>();
                if (!pieces.empty()) from = pieces[static_cast<std::size_t>(Roll(static_cast<int>(pieces.size())))]->transform().position();
                const Vec3 dirs[] = {Vec3::left(), Vec3::right(), Vec3::up(), Vec3::down()};
                to = from + dirs[Roll(4)] * static_cast<float>(1 + Roll(3));
            }
            boardFrom_ = ScreenOf(from);
            boardTo_ = ScreenOf(to);
            boardMoves_ = static_cast<int>(Vec2::Distance(boardFrom_, boardTo_) / 8.0f) + (to == from ? 0 : 1);
            boardMove_ = 0;
            boardDown_ = true;
            feed.BeginTouch(kBoardFinger, boardFrom_);
        } else if (what < 90) {
            if (buttonDown_) return;
            const bool restart = what >= 84;
            buttonAt_ = ButtonPoint(restart ? "RestartButton" : "UndoButton");
            // Undo is sometimes held down for a while.
            buttonUntil_ = frame_ + 1 + (!restart && what >= 78 ? 20 + Roll(70) : 0);
            buttonDown_ = true;
            feed.BeginTouch(kButtonFinger, buttonAt_);
        }
    }

    // What was started goes on: a held key lets go, a finger moves and lifts.
    void Continue() {
        auto& feed = engine::Input::feed();
        if (heldKey_ != KeyCode::None && frame_ >= keyUntil_) {
            feed.ReleaseKey(heldKey_);
            heldKey_ = KeyCode::None;
        }
        if (boardDown_) {
            if (boardMove_ < boardMoves_) {
                ++boardMove_;
                feed.MoveTouch(kBoardFinger,
                               Vec2::Lerp(boardFrom_, boardTo_, static_cast<float>(boardMove_) / static_cast<float>(boardMoves_)));
            } else {
                feed.EndTouch(kBoardFinger, boardTo_);
                boardDown_ = false;
            }
        }
        if (buttonDown_ && frame_ >= buttonUntil_) {
            feed.EndTouch(kButtonFinger, buttonAt_);
            buttonDown_ = false;
        }
    }

    // Lets everything come to rest, then takes the whole history back.
    void UndoToTheStart() {
        ReleaseAll();
        Frame();
        Settle(2400);
        if (run().ended()) return;
        ASSERT_TRUE(PuzzleRun::BoardIsIdle()) << GetParam() << ": the board never came to rest";
        Sokoban::GameHud* hud = Hud();
        for (int guard = 0; hud->undoPositionIndex > 0 && guard < 100000; ++guard) {
            hud->UIUndo();
            hud->UIUndoUp();
        }
        ASSERT_EQ(hud->undoPositionIndex, 0);
        const boardwatch::Snapshot now = boardwatch::Take();
        EXPECT_EQ(now, start_) << GetParam() << " after undoing to the start:\n"
                               << boardwatch::Describe(now) << "but it started as\n"
                               << boardwatch::Describe(start_);
        Settle();
    }
};

TEST_P(SoakTest, RandomPlayKeepsTheBoardWhole) {
    rng_.seed(Seed(GetParam()));
    OpenPuzzle();
    const int frames = SoakFrames();
    for (frame_ = 0; frame_ < frames && problem().empty() && !HasFatalFailure(); ++frame_) {
        if (run().ended()) OpenPuzzle();
        Act();
        Frame();
        Continue();
        if (frame_ % 1000 == 999) UndoToTheStart();
    }
    if (!run().ended()) UndoToTheStart();
    EXPECT_EQ(problem(), "");
}

std::string PuzzleName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (const char c : info.param.substr(0, info.param.find('.')))
        name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(ShippedPuzzles, SoakTest, ::testing::ValuesIn(shipped::Puzzles()), PuzzleName);

}  // namespace
