// A shipped puzzle drawn in a hidden window after a known list of steps: at
// the screen points of known cells the picture shows what the board holds
// there (hedge, floor, pit, pipe, water), by colour family, not by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/platform/desktop/DesktopApp.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/storage/Resources.h"
#include "game/play/PuzzleRun.h"

using namespace engine;

namespace {

constexpr int kWidth = 640, kHeight = 400;

enum class Looks { Hedge, Floor, Pit, Pipe, Water, Other };

const char* Name(Looks l) {
    switch (l) {
        case Looks::Hedge: return "hedge";
        case Looks::Floor: return "floor";
        case Looks::Pit: return "pit";
        case Looks::Pipe: return "pipe";
        case Looks::Water: return "water";
        case Looks::Other: return "other";
    }
    return "?";
}

// Colour families, wide enough for lighting and mottling, far enough apart
// that one never reads as another.
Looks Classify(float r, float g, float b) {
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const float luma = 0.3f * r + 0.59f * g + 0.11f * b;
    if (luma < 0.2f) return Looks::Pit;
    if (b > r * 1.5f && b > g * 1.05f && b > 0.45f) return Looks::Water;
    if (g > r * 1.25f && g > b * 1.4f) return Looks::Hedge;
    if (hi - lo < 0.12f && luma > 0.3f) return Looks::Pipe;
    if (r > b * 1.25f && r >= g && g > b && luma > 0.45f) return Looks::Floor;
    return Looks::Other;
}

class BoardPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        app = std::make_unique<DesktopApp>(DesktopOptions::Hidden(kWidth, kHeight, SLUICE_FONTS_DIR));
        opened = app->Open();
    }
    static void TearDownTestSuite() { app.reset(); }
    void SetUp() override { ASSERT_TRUE(opened) << "no GL 3.3 window (is Xvfb running?)"; }
    void TearDown() override {
        run.reset();
        World::Reset();
    }

    // Plays the steps headless, then draws a few frames in the window.
    void Play(const std::string& file, const std::string& moves) {
        Resources::SetRoot(SLUICE_CONTENT_DIR);
        run = std::make_unique<PuzzleRun>();
        ASSERT_EQ(run->Open(file), "");
        run->Settle();
        std::vector<PuzzleRun::Move> steps;
        ASSERT_EQ(PuzzleRun::ParseMoves(moves, &steps), "");
        for (const auto& step : steps) run->Play(step);
        for (int i = 0; i < 3; ++i) app->Step(1.0f / 60.0f);
        pixels = app->ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    }

    // What the picture shows around where a world point lands on screen.
    Looks At(Vec3 world) const {
        const Camera* camera = Camera::main();
        if (!camera) return Looks::Other;
        const Vec3 p = camera->WorldToScreenPoint(world);
        const int cx = static_cast<int>(std::lround(p.x)), cy = static_cast<int>(std::lround(p.y));
        float sum[3] = {0, 0, 0};
        int n = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                const uint8_t* px = &pixels[static_cast<size_t>(y * kWidth + x) * 4];
                for (int k = 0; k < 3; ++k) sum[k] += static_cast<float>(px[k]) / 255.0f;
                ++n;
            }
        if (n == 0) return Looks::Other;
        return Classify(sum[0] / static_cast<float>(n), sum[1] / static_cast<float>(n), sum[2] / static_cast<float>(n));
    }
    // Surfaces: a hedge's top, the floor's, a pit's bottom, a pipe's upper side.
    Looks Cell(int col, int row, float z) const { return At(run->level().ToWorld({col, row, 0}) + Vec3(0, 0, z)); }

    static inline std::unique_ptr<DesktopApp> app;
    static inline bool opened = false;
    std::unique_ptr<PuzzleRun> run;
    std::vector<uint8_t> pixels;
};

// The potholes board: three steps up push the right-hand piece from (4,2) to (4,1).
//   $$$$$$$
//   $_*b**$   the start pipe at (3,1) pours down onto (3,2)
//   $***v*$
//   $*v***$
//   $**A*_$
//   $__**_$
//   $$$$*$$
// A copy kept here: the shipped puzzle may change shape.
const std::string kPotholes = SLUICE_FIXTURES_DIR "/levels/potholes.json";

TEST_F(BoardPictureTest, CellsShowWhatTheBoardHolds) {
    Play(kPotholes, "UUU");
    ASSERT_FALSE(run->ended());
    struct Expect {
        int col, row;
        float z;
        Looks looks;
    };
    const Expect cells[] = {
        {0, 3, -0.5f, Looks::Hedge}, {6, 1, -0.5f, Looks::Hedge}, {3, 0, -0.5f, Looks::Hedge},
        {1, 3, 0.5f, Looks::Floor},  {5, 2, 0.5f, Looks::Floor},  {4, 3, 0.5f, Looks::Floor},
        {1, 1, 1.5f, Looks::Pit},    {5, 4, 1.5f, Looks::Pit},    {2, 5, 1.5f, Looks::Pit},
        {2, 3, -0.2f, Looks::Pipe},  {4, 1, -0.2f, Looks::Pipe},
    };
    for (const Expect& e : cells) {
        EXPECT_STREQ(Name(Cell(e.col, e.row, e.z)), Name(e.looks)) << "cell " << e.col << "," << e.row;
    }
    // The water pouring out of the start pipe's open bottom side.
    const GameObject* start = GameObject::Find("start-3-1");
    ASSERT_NE(start, nullptr);
    EXPECT_STREQ(Name(At(start->transform().position() + Vec3(0, -0.78f, 0))), "water");
}

TEST_F(BoardPictureTest, APushedPieceLeavesFloorBehind) {
    Play(kPotholes, "");
    EXPECT_STREQ(Name(Cell(4, 2, -0.2f)), "pipe");
    EXPECT_STREQ(Name(Cell(4, 1, 0.5f)), "floor");
    Play(kPotholes, "UUU");
    EXPECT_STREQ(Name(Cell(4, 1, -0.2f)), "pipe");
}

}  // namespace
