#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/stage/Fading.h"

namespace {

class FadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        image = camera->AddComponent<engine::Image>();
        image->color = engine::Color(1, 1, 1, 0.5f);
        fader = camera->AddComponent<Fading>();
        fader->fadeImage = image;
    }
    void TearDown() override { engine::World::Reset(); }

    // Opacity at the end of each frame while the fade runs, and the frame it ends.
    std::vector<float> Run(float dt) {
        std::vector<float> seen;
        for (int i = 0; i < 40; ++i) {
            engine::World::Current().Frame(dt);
            seen.push_back(image->color.a);
            if (!Fading::isFading) break;
        }
        return seen;
    }

    engine::Image* image = nullptr;
    Fading* fader = nullptr;
};

TEST_F(FadingTest, RevealsOnTheFirstFrameThenCoversOnRequestInThirteenSteps) {
    // A slow frame rate slows the fade; it never skips a step.
    for (float dt : {1.0f / 60.0f, 0.1f}) {
        SCOPED_TRACE(dt);
        SetUp();
        std::vector<float> reveal = Run(dt);
        ASSERT_EQ(reveal.size(), 14u);
        for (int i = 0; i < 13; ++i) EXPECT_NEAR(reveal[i], 1.0f - 0.08f * i, 1e-4f) << i;
        EXPECT_EQ(reveal[13], 0.0f);
        EXPECT_EQ(image->color.r, 1.0f);

        fader->BeginFade(1);
        EXPECT_TRUE(Fading::isFading);
        EXPECT_EQ(image->color.a, 0.0f);
        std::vector<float> cover = Run(dt);
        ASSERT_EQ(cover.size(), 13u);
        for (int i = 0; i < 12; ++i) EXPECT_NEAR(cover[i], 0.08f * (i + 1), 1e-4f) << i;
        EXPECT_EQ(cover[12], 1.0f);
        EXPECT_FALSE(Fading::isFading);
    }
}

TEST_F(FadingTest, AnyOtherDirectionReveals) {
    Run(1.0f / 60.0f);
    fader->BeginFade(0.5f);
    EXPECT_EQ(image->color.a, 1.0f);
    Run(1.0f / 60.0f);
    EXPECT_EQ(image->color.a, 0.0f);
}

TEST_F(FadingTest, ALaterFadeTakesOverFromARunningOne) {
    Run(1.0f / 60.0f);
    fader->BeginFade(1);
    for (int i = 0; i < 5; ++i) engine::World::Current().Frame(1.0f / 60.0f);
    ASSERT_GT(image->color.a, 0.3f);
    fader->BeginFade(-1);
    std::vector<float> seen = Run(1.0f / 60.0f);
    ASSERT_EQ(seen.size(), 13u);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(seen[i], 1.0f - 0.08f * (i + 1), 1e-4f) << i;
    EXPECT_EQ(seen.back(), 0.0f);
    EXPECT_FALSE(Fading::isFading);
}

TEST_F(FadingTest, TheFirstFadeToEndClearsTheSharedFlag) {
    Run(1.0f / 60.0f);
    engine::GameObject* other = engine::GameObject::Create("Loading Camera");
    auto* second = other->AddComponent<Fading>();
    // Its own reveal starts on its first frame, a few frames ahead of the cover.
    for (int i = 0; i < 4; ++i) engine::World::Current().Frame(1.0f / 60.0f);
    fader->BeginFade(1);
    int frames = 0;
    while (Fading::isFading && frames < 40) {
        engine::World::Current().Frame(1.0f / 60.0f);
        ++frames;
    }
    // The reveal on the other fader ended first, while the cover still runs.
    EXPECT_LT(frames, 13);
    EXPECT_LT(image->color.a, 1.0f);
    EXPECT_EQ(second->alpha < 0.0f, true);
}

}  // namespace
