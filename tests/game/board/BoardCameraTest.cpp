// The board camera keeps a whole board in view on any screen shape, clear of
// the buttons' band, and frames again when the screen changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/board/BoardCamera.h"

using engine::Vec3;

namespace {

TEST(BoardCameraTest, EveryCornerOnScreenBelowTheBandAndTheBoardLarge) {
    struct Case {
        int width, height;
        Vec3 lo, hi;
    };
    const Case cases[] = {
        {1280, 720, Vec3(-2.5f, -2.5f, -0.6f), Vec3(2.5f, 2.5f, 1.9f)},
        {720, 1280, Vec3(-4.5f, -2.5f, -0.6f), Vec3(3.5f, 3.5f, 1.9f)},
        {2400, 1080, Vec3(-3.5f, -4.5f, -1.5f), Vec3(3.5f, 3.5f, 1.9f)},
        {300, 300, Vec3(-0.5f, -0.5f, -0.6f), Vec3(0.5f, 0.5f, 1.9f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::World::Reset();
        engine::Screen::SetSize(c.width, c.height);
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        auto* camera = go->AddComponent<engine::Camera>();
        camera->fieldOfView = 35;
        auto* framing = go->AddComponent<BoardCamera>();
        framing->boundsMin = c.lo;
        framing->boundsMax = c.hi;
        framing->topReserve = 100;
        framing->Frame();
        EXPECT_GT(go->transform().forward().y, 0.1f);  // tilted towards the board's top
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int i = 0; i < 8; ++i) {
            const Vec3 p((i & 1) ? c.hi.x : c.lo.x, (i & 2) ? c.hi.y : c.lo.y, (i & 4) ? c.hi.z : c.lo.z);
            const Vec3 s = camera->WorldToScreenPoint(p);
            EXPECT_GT(s.z, 0.0f);
            minX = std::min(minX, s.x);
            maxX = std::max(maxX, s.x);
            minY = std::min(minY, s.y);
            maxY = std::max(maxY, s.y);
        }
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_GE(minX, -0.5f);
        EXPECT_LE(maxX, w + 0.5f);
        EXPECT_GE(minY, -0.5f);
        EXPECT_LE(maxY, h - 100 + 0.5f);
        // As close as it can: the board fills the screen one way or the other.
        EXPECT_TRUE(maxX - minX > 0.9f * w || maxY - minY > 0.85f * (h - 100));
    }
    engine::World::Reset();
}

TEST(BoardCameraTest, FramesAgainWhenTheScreenChanges) {
    engine::World::Reset();
    engine::Screen::SetSize(1280, 720);
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->AddComponent<engine::Camera>();
    auto* framing = go->AddComponent<BoardCamera>();
    framing->boundsMin = Vec3(-3.5f, -2.5f, -0.6f);
    framing->boundsMax = Vec3(3.5f, 2.5f, 1.9f);
    framing->Frame();
    const Vec3 wide = go->transform().position();
    engine::Screen::SetSize(720, 1280);
    engine::World::Current().Frame(1.0f / 60.0f);
    // A narrow screen needs the camera further back for the same board.
    EXPECT_LT(go->transform().position().z, wide.z - 1.0f);
    engine::World::Reset();
}

}  // namespace
