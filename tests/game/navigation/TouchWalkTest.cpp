// Touches through the main camera on small boards: taps walk, swipes walk
// round a piece and push it, a newer tap takes over a walk, refusals, the tap
// on the player standing on a switch, and touches that are no board gesture.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/navigation/NavigationFixture.h"

using namespace navtest;

namespace {

using MarkerList = std::vector<NavigationTest::Marker>;

std::vector<Vec3> Visited(const Sokoban::PlayerController& p) { return p.undoPositions; }

TEST_F(NavigationTest, TapWalksTheShortestWayAndErasesAFootprintPerStep) {
    Load({".....", ".@#..", "....."});
    Tap({1, 0, 0});
    const MarkerList planned = {{"Footprint", {-1, 1, 0}, 0}, {"Footprint", {0, 1, 0}, 0},
                             {"Footprint", {1, 1, 0}, 0}, {"Footprint", {1, 0, 0}, 0}};
    EXPECT_EQ(Markers(), planned);
    EXPECT_TRUE(Sokoban::GameHud::CurrentLevel()->isProcessing);

    // Sampled as each step is recorded, before the walk erases its footprint.
    std::vector<std::size_t> left;
    int recorded = hud->undoPositionIndex;
    for (int i = 0; i < 600 && Busy(); ++i) {
        Frames(1);
        if (hud->undoPositionIndex != recorded) {
            recorded = hud->undoPositionIndex;
            left.push_back(Markers().size());
        }
    }
    EXPECT_EQ(left, (std::vector<std::size_t>{4, 3, 2, 1}));
    Frames(1);
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(Visited(*player), (std::vector<Vec3>{{-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}));
    EXPECT_FALSE(Sokoban::GameHud::CurrentLevel()->isProcessing);
    EXPECT_TRUE(grid->finalPath.empty());
}

struct SwipeCase {
    const char* name;
    std::vector<std::string> board;
    Vec3 dir;
    float cells;
    MarkerList preview;
    Vec3 pieceEnd, playerEnd;
};

class SwipeTest : public NavigationTest, public ::testing::WithParamInterface<SwipeCase> {};

// The piece stands at (0, 0) and the player starts at (-3, 0).
TEST_P(SwipeTest, WalksRoundThePieceAndPushes) {
    const SwipeCase& c = GetParam();
    Load(c.board);
    int swiped = 0;
    path->swipedPipe.AddListener([&] { ++swiped; });
    Swipe({0, 0, 0}, c.dir, c.cells, false);
    EXPECT_EQ(Markers(), c.preview);
    EXPECT_FALSE(player->isMoving);  // only a preview while the finger is down

    engine::Input::feed().EndTouch(0, ScreenOf(c.dir * c.cells));
    Frames(1);
    Settle();
    EXPECT_EQ(swiped, 1);
    EXPECT_EQ(pieces[0]->transform().position(), c.pieceEnd);
    EXPECT_EQ(player->transform().position(), c.playerEnd);
    Frames(1);
    EXPECT_TRUE(Markers().empty());
}

const std::vector<std::string> kRow = {"#########", "#.......#", "#@..c...#", "#.......#", "#########"};
std::vector<std::string> RowWithWallAt(int col) {
    auto board = kRow;
    board[2][static_cast<std::size_t>(col)] = '#';
    return board;
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, SwipeTest,
    ::testing::Values(
        SwipeCase{"three on a free row", kRow, {1, 0, 0}, 3,
                  {{"Footprint", {-2, 0, 0}, 0}, {"Footprint", {-1, 0, 0}, 0}, {"LineMarker", {1, 0, 0}, 270},
                   {"LineMarker", {2, 0, 0}, 270}, {"PushMarker", {3, 0, 0}, 270}},
                  {3, 0, 0}, {2, 0, 0}},
        // The second push would drive the piece into the wall: one marker,
        // one push, and the rest dropped.
        SwipeCase{"three against a wall two on", RowWithWallAt(6), {1, 0, 0}, 3,
                  {{"Footprint", {-2, 0, 0}, 0}, {"Footprint", {-1, 0, 0}, 0}, {"PushMarker", {1, 0, 0}, 270}},
                  {1, 0, 0}, {0, 0, 0}},
        // No push shows, but the walk goes there and tries once.
        SwipeCase{"against a wall", RowWithWallAt(5), {1, 0, 0}, 2,
                  {{"Footprint", {-2, 0, 0}, 0}, {"Footprint", {-1, 0, 0}, 0}},
                  {0, 0, 0}, {-1, 0, 0}},
        SwipeCase{"one up from below", kRow, {0, 1, 0}, 1,
                  {{"Footprint", {-2, 0, 0}, 0}, {"Footprint", {-1, 0, 0}, 0}, {"Footprint", {-1, -1, 0}, 0},
                   {"Footprint", {0, -1, 0}, 0}, {"PushMarker", {0, 1, 0}, 0}},
                  {0, 1, 0}, {0, 0, 0}},
        SwipeCase{"two to the left from the far side", kRow, {-1, 0, 0}, 2,
                  {{"Footprint", {-2, 0, 0}, 0}, {"Footprint", {-1, 0, 0}, 0}, {"Footprint", {-1, 1, 0}, 0},
                   {"Footprint", {0, 1, 0}, 0}, {"Footprint", {1, 1, 0}, 0}, {"Footprint", {1, 0, 0}, 0},
                   {"LineMarker", {-1, 0, 0}, 90}, {"PushMarker", {-2, 0, 0}, 90}},
                  {-2, 0, 0}, {-1, 0, 0}}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A second tap while walking: the current step ends, then the new walk
// starts from there; the old plan is dropped, not finished.
TEST_F(NavigationTest, NewerTapTakesOverTheWalkAfterItsStep) {
    Load({".....", ".@...", "....."});
    Tap({2, 0, 0});
    Frames(2);
    ASSERT_TRUE(player->isMoving);
    Tap({-2, 1, 0});
    Settle();
    EXPECT_EQ(Visited(*player), (std::vector<Vec3>{{-1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {-2, 0, 0}, {-2, 1, 0}}));
    Frames(1);
    EXPECT_TRUE(Markers().empty());
    EXPECT_FALSE(Sokoban::GameHud::CurrentLevel()->isProcessing);
}

// A tap beyond the board during a walk asks for no walk, so the running one
// goes on to its target and clears its markers.
TEST_F(NavigationTest, TapOffTheBoardLeavesTheRunningWalkAlone) {
    Load({".....", ".@...", "....."});
    Tap({2, 0, 0});
    Frames(2);
    ASSERT_TRUE(player->isMoving);
    Tap({4, 0, 0});
    Settle();
    EXPECT_EQ(player->transform().position(), Vec3(2, 0, 0));
    Frames(1);
    EXPECT_TRUE(Markers().empty());
    EXPECT_FALSE(Sokoban::GameHud::CurrentLevel()->isProcessing);
}

// Unreachable targets play the refusal; the player's own cell off a switch does nothing.
TEST_F(NavigationTest, RefusedTapsAnimateAndLeaveTheBoard) {
    struct Case {
        const char* name;
        Vec3 target;
        bool refused;
    } cases[] = {{"walled off", {2, 0, 0}, true}, {"a piece", {0, -1, 0}, true}, {"own cell", {-1, 0, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::Reset();
        Load({"...#.", ".@.#.", "..c#."});
        auto* anim = player->GetComponent<engine::Animator>();
        Tap(c.target);
        EXPECT_EQ(hud->isAnimating, c.refused);
        EXPECT_EQ(anim->GetBool("cantwalk"), c.refused);
        EXPECT_FALSE(player->isMoving);
        engine::World::Current().Advance(0.6);
        EXPECT_FALSE(hud->isAnimating);
        EXPECT_FALSE(anim->GetBool("cantwalk"));
        EXPECT_EQ(anim->GetBool("down"), true);
        EXPECT_EQ(player->transform().position(), Vec3(-1, 0, 0));
        EXPECT_EQ(hud->undoPositionIndex, 0);
        EXPECT_TRUE(Markers().empty());
    }
}

// On a switch, a tap on the player steps to the first free side (below) and
// back, so the partner turns its rider again, but only once the turn has landed.
TEST_F(NavigationTest, TapOnThePlayerOnASwitchFiresItAgain) {
    Load({".....", "@s.r.", "....."});
    GameObject* rider = pieces[0];
    player->GetInput(1, 0);
    Frames(6);
    ASSERT_TRUE(hud->isAnimating);
    Tap({-1, 0, 0});  // while the rider is still turning: ignored
    Settle();
    EXPECT_NEAR(TurnOf(rider), -90.0f, 1e-3f);
    EXPECT_EQ(hud->undoPositionIndex, 1);

    Tap({-1, 0, 0});
    EXPECT_TRUE(path->IsWalking());
    Settle();
    EXPECT_NEAR(std::fabs(TurnOf(rider)), 180.0f, 1e-3f);
    EXPECT_EQ(Visited(*player), (std::vector<Vec3>{{-2, 0, 0}, {-1, 0, 0}, {-1, -1, 0}, {-1, 0, 0}}));
}

// Presses on the level's buttons, and touches begun while touches were
// shut off, are no gesture: lifting them walks nowhere.
TEST_F(NavigationTest, TouchesThatAreNoBoardGestureDoNotWalk) {
    struct Case {
        const char* name;
        bool button;
        bool pausedAtTouch;
        bool walks;
    } cases[] = {{"on a button", true, false, false},
                 {"no button there", false, false, true},
                 {"begun in the menu", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::Reset();
        Load({".....", ".@...", "....."});
        const Vec3 target(1, 0, 0);
        const Vec2 at = ScreenOf(target);
        if (c.button) {
            GameObject* canvas = GameObject::Create("LevelCanvas");
            canvas->AddComponent<engine::RectTransform>();
            canvas->AddComponent<engine::Canvas>();
            GameObject* go = GameObject::Create("UndoButton", &canvas->transform());
            auto* rect = go->AddComponent<engine::RectTransform>();
            rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
            rect->anchoredPosition = at - Vec2(30, 30);
            rect->sizeDelta = {60, 60};
            go->AddComponent<engine::Image>();
            go->AddComponent<engine::Button>();
        }
        Sokoban::GameHud::CurrentLevel()->isPaused = c.pausedAtTouch;
        auto& feed = engine::Input::feed();
        feed.BeginTouch(0, at);
        Frames(1);
        Sokoban::GameHud::CurrentLevel()->isPaused = false;
        feed.EndTouch(0, at);
        Frames(1);
        Settle();
        EXPECT_EQ(player->transform().position(), c.walks ? target : Vec3(-1, 0, 0));
    }
}

}  // namespace
