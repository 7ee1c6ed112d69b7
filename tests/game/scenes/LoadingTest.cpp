#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/stage/Fading.h"
#include "game/scenes/Loading.h"
#include "game/scenes/LoadingSprite.h"
#include "tests/game/scenes/BootFixture.h"

namespace {

using engine::GameObject;

class LoadingTest : public BootFixture {
protected:
    static std::string Dots() {
        std::string s;
        for (const char* name : {"Dot1", "Dot2", "Dot3"}) s += Shown(name) ? '1' : '0';
        return s;
    }
};

TEST_F(LoadingTest, LoadingSpriteNeverDrawsTheLastPicture) {
    using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;
    const Sprites three = {engine::Sprite::Create("a"), engine::Sprite::Create("b"), engine::Sprite::Create("c")};
    const Sprites one = {engine::Sprite::Create("only")};
    const auto authored = engine::Sprite::Create("authored");

    struct Case {
        Sprites sprites;
        std::map<std::string, int> expect;  // names that must appear (count > 0) and nothing else
    };
    const Case cases[] = {{three, {{"a", 0}, {"b", 0}}}, {one, {{"only", 0}}}, {{}, {{"authored", 0}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprites.size());
        Restart();
        std::vector<engine::Image*> images;
        for (int i = 0; i < 200; ++i) {
            GameObject* go = GameObject::Create("Picture");
            auto* image = go->AddComponent<engine::Image>();
            image->sprite = authored;
            go->AddComponent<LoadingSprite>()->sprites = c.sprites;  // finds the image itself
            images.push_back(image);
        }
        Frame();
        std::map<std::string, int> seen;
        for (engine::Image* image : images) ++seen[image->sprite->name];
        ASSERT_EQ(seen.size(), c.expect.size());
        for (const auto& [name, unused] : c.expect) EXPECT_GT(seen[name], 40) << name;
    }
}

TEST_F(LoadingTest, BarFollowsProgressAndNeverShowsEmpty) {
    const std::array<std::array<float, 2>, 6> cases = {{
        {0.0f, 0.05f}, {0.03f, 0.05f}, {0.45f, 0.5f}, {0.81f, 0.9f}, {0.9f, 1.0f}, {1.0f, 1.0f},
    }};
    for (const auto& [progress, bar] : cases) EXPECT_NEAR(Loading::BarValue(progress), bar, 1e-6f) << progress;
}

TEST_F(LoadingTest, WaitsForTheRevealLoadsBehindTheBarAndCoversTheScreenBeforeLettingTheSceneIn) {
    engine::Scenes::Register("Loader", [] { BootScenes::BuildLoadingScreen(); });
    world().LoadSceneNow("Loader");
    engine::Ref<Loading> loading = GameObject::Find("LoadingScreen")->GetComponent<Loading>();
    ASSERT_TRUE(loading);
    engine::Slider* bar = loading->slider.get();
    engine::Image* cover = loading->fading->fadeImage.get();
    ASSERT_TRUE(bar && cover);

    struct Seen {
        bool loading, fading;
        float bar, cover;
        std::string scene;
    };
    std::vector<Seen> frames;
    for (int i = 0; i < 60 && engine::Scenes::ActiveName() == "Loader"; ++i) {
        Frame();
        if (engine::Scenes::ActiveName() != "Loader") {
            frames.push_back({false, Fading::isFading, 0, 0, engine::Scenes::ActiveName()});
            break;
        }
        frames.push_back({loading->load() != nullptr, Fading::isFading, bar->value(), cover->color.a, "Loader"});
    }
    ASSERT_EQ(frames.back().scene, "all_scenes-withDLC");

    size_t firstLoading = 0;
    while (firstLoading < frames.size() && !frames[firstLoading].loading) {
        // Nothing loads while the screen is still being revealed.
        EXPECT_TRUE(frames[firstLoading].fading) << firstLoading;
        ++firstLoading;
    }
    ASSERT_GE(firstLoading, 13u);
    ASSERT_LT(firstLoading + 2, frames.size());
    // The bar starts at its floor, fills when the load is ready, and the
    // screen is then covered in full before the scene changes.
    EXPECT_FLOAT_EQ(frames[firstLoading].bar, 0.05f);
    EXPECT_FLOAT_EQ(frames[firstLoading + 1].bar, 1.0f);
    EXPECT_TRUE(frames[firstLoading + 1].fading);
    const Seen& last = frames[frames.size() - 2];
    EXPECT_EQ(last.cover, 1.0f);
    EXPECT_FALSE(last.fading);
    // The cover fade takes its thirteen frames.
    EXPECT_GE(frames.size() - 2 - (firstLoading + 1), 12u);
    EXPECT_FALSE(loading);
}

TEST_F(LoadingTest, DotsCountUpEveryFourTenthsOfASecondAndStartAgain) {
    GameObject* screen = GameObject::Create("Screen");
    auto* loading = screen->AddComponent<Loading>();
    loading->dot1 = GameObject::Create("Dot1");
    loading->dot2 = GameObject::Create("Dot2");
    loading->dot3 = GameObject::Create("Dot3");
    // Another fade that never ends keeps the load from starting.
    Fading::isFading = true;

    std::vector<std::pair<double, std::string>> changes = {{0.0, Dots()}};
    const double start = world().time();
    while (world().time() - start < 2.6) {
        Frame();
        if (Dots() != changes.back().second) changes.push_back({world().time() - start, Dots()});
    }
    const std::vector<std::pair<double, std::string>> expected = {
        {0.0, "111"}, {0.4, "000"}, {0.8, "100"}, {1.2, "110"}, {1.6, "111"}, {2.0 + kDt, "000"}, {2.4 + kDt, "100"},
    };
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].second, expected[i].second) << i;
        // Each wait may end up to a frame late.
        EXPECT_NEAR(changes[i].first, expected[i].first, 2.5 * kDt) << i;
    }
    EXPECT_EQ(loading->load(), nullptr);
}

}  // namespace
