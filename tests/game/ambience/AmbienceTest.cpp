#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "game/ambience/AmbientNoise.h"
#include "game/ambience/Butterfly.h"
#include "game/ambience/CameraAspectCompensate.h"
#include "game/ambience/DayNight.h"
#include "game/ambience/EnableAfterTime.h"
#include "game/ambience/EnableAtCount.h"
#include "game/ambience/GroundTint.h"
#include "game/ambience/MusicSong.h"
#include "game/ambience/Perlinator.h"
#include "game/ambience/RotateRepeatedly.h"
#include "game/ambience/SafeArea.h"
#include "game/ambience/WaterSurface.h"
#include "game/registry/BootScenes.h"
#include "game/progress/PreferenceKeys.h"
#include "game/progress/SaveData.h"
#include "game/progress/Unlocker.h"
#include "game/stage/Music.h"
#include "tests/engine/StorageFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

class AmbienceTest : public engine::testing::StorageFixture {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        engine::World::Reset();
    }
    void TearDown() override {
        engine::World::Reset();
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        engine::Screen::SetSafeArea(engine::Rect());
        StorageFixture::TearDown();
    }
    static void Frame(float dt = kDt) { engine::World::Current().Frame(dt); }
    static void Run(double seconds, float dt = kDt) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) Frame(dt);
    }
    static GameObject* Camera() {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform().SetPosition(Vec3(0, 0, -10));
        go->AddComponent<engine::Camera>();
        return go;
    }
};

TEST_F(AmbienceTest, TheDayTurnsRedAtEightyThreePercentBlueAtEightySevenAndWhiteAfterTheWrap) {
    const Color red(1, 0.5f, 0.4f, 1), blue(0.3f, 0.35f, 0.8f, 1);
    engine::World::Current().BeginBuild();
    GameObject* go = GameObject::Create("Sun");
    auto* light = go->AddComponent<engine::Light>();
    auto* player = GameObject::Create("Player")->AddComponent<engine::SpriteRenderer>();
    GameObject* huts = GameObject::Create("Huts");
    auto* hut = GameObject::Create("Hut", &huts->transform())->AddComponent<engine::SpriteRenderer>();
    auto water = engine::Material::Create(engine::ShaderKind::Water);
    auto* day = go->AddComponent<DayNight>();
    day->colorRed = red;
    day->colorBlue = blue;
    day->smoothness = 0.5f;  // a change takes 60 waits
    day->playerSprite = player;
    day->hutSprites = huts;
    day->waterMaterial = water;
    day->waterColorDay = Color(0, 0.5f, 1, 1);
    day->waterColorDusk = Color(0.6f, 0.3f, 0.4f, 1);
    day->waterColorNight = Color(0, 0, 0.3f, 1);
    engine::World::Current().EndBuild();
    Frame();
    EXPECT_EQ(water->GetColor("_BaseColor"), day->waterColorDay);
    // (fraction of the 30-minute day, light, water), the clock at a third of a second a frame.
    const float dt = 1.0f / 3.0f;
    const struct {
        float at;
        Color light, water;
    } marks[] = {
        {0.5f, Color::white(), Color(0, 0.5f, 1, 1)},
        {0.829f, Color::white(), Color(0, 0.5f, 1, 1)},
        {0.865f, red, Color(0.6f, 0.3f, 0.4f, 1)},
        {0.99f, blue, Color(0, 0, 0.3f, 1)},
        {1.2f, Color::white(), Color(0, 0.5f, 1, 1)},  // the next day's morning
    };
    double clock = 0;
    for (const auto& m : marks) {
        const double until = m.at * 1800.0;
        while (clock < until) {
            Frame(dt);
            clock += dt;
        }
        EXPECT_NEAR(light->color.r, m.light.r, 0.02f) << m.at;
        EXPECT_NEAR(light->color.b, m.light.b, 0.02f) << m.at;
        EXPECT_NEAR(water->GetColor("_ReflectionColor").b, m.water.b, 0.02f) << m.at;
        EXPECT_EQ(player->color, light->color) << m.at;
        EXPECT_EQ(hut->color, light->color) << m.at;
    }
}

TEST_F(AmbienceTest, ADefaultChangeTakesSixThousandWaits) {
    engine::World::Current().BeginBuild();
    GameObject* go = GameObject::Create("Sun");
    auto* light = go->AddComponent<engine::Light>();
    light->color = Color(0, 0, 0, 1);
    go->AddComponent<DayNight>();
    engine::World::Current().EndBuild();
    // At 100 frames a second each 0.005 s wait lasts one frame.
    Run(59.0, 0.01f);
    EXPECT_LT(light->color.r, 0.99f);
    EXPECT_GT(light->color.r, 0.95f);
    Run(1.1, 0.01f);
    EXPECT_FALSE(go->GetComponent<DayNight>()->isLerping);
}

TEST_F(AmbienceTest, EnableAtCountCountsAWinStillToBeRecorded) {
    const struct {
        const char* name;
        int completed;
        const char* justWon;  // "" none; a name already on the list is an old win
        bool kept;
    } cases[] = {
        {"4 done and one just won", 4, "New", true},
        {"4 done, none won", 4, "", false},
        {"4 done, the last win already recorded", 4, "P3", false},
        {"5 done", 5, "", true},
    };
    for (const auto& c : cases) {
        engine::World::Reset();
        SaveData::completedPuzzles.clear();
        for (int i = 0; i < c.completed; ++i) SaveData::completedPuzzles.push_back("P" + std::to_string(i));
        if (*c.justWon) Unlocker::newlyUnlockedLevel = c.justWon;
        engine::World::Current().BeginBuild();
        GameObject* go = GameObject::Create("Statue");
        go->AddComponent<EnableAtCount>()->levelCount = 5;
        engine::World::Current().EndBuild();
        Frame();
        EXPECT_EQ(GameObject::Find("Statue") != nullptr, c.kept) << c.name;
    }
}

TEST_F(AmbienceTest, ASecondAmbientNoiseRemovesItselfAndTheFirstPlaysOn) {
    const auto clip = engine::AudioClip::Create("waves", std::vector<float>(22050 * 4, 0.1f), 22050);
    const auto build = [&] {
        GameObject* go = GameObject::Create("AmbientNoise");
        auto* source = go->AddComponent<engine::AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->playOnAwake = true;
        go->AddComponent<AmbientNoise>();
    };
    engine::Scenes::Register("A", build);
    engine::Scenes::Register("B", build);
    engine::Scenes::Load("A");
    Frame();
    Frame();
    AmbientNoise* first = AmbientNoise::ambientNoise.get();
    ASSERT_NE(first, nullptr);
    engine::Scenes::Load("B");
    Run(0.5);
    EXPECT_EQ(AmbientNoise::ambientNoise.get(), first);
    EXPECT_EQ(engine::World::Current().FindObjectsOfType<AmbientNoise>().size(), 1u);
    EXPECT_TRUE(first->GetComponent<engine::AudioSource>()->isPlaying());
}

TEST_F(AmbienceTest, TallScreensWidenTheView) {
    const struct {
        int width, height;
        float view;
    } cases[] = {{1080, 1920, 68}, {1080, 2159, 68}, {1080, 2160, 80}, {1080, 2400, 80}, {1280, 720, 68}};
    for (const auto& c : cases) {
        engine::World::Reset();
        engine::Screen::SetSize(c.width, c.height);
        GameObject* camera = Camera();
        camera->AddComponent<CameraAspectCompensate>();
        Frame();
        EXPECT_FLOAT_EQ(camera->GetComponent<engine::Camera>()->fieldOfView, c.view) << c.width << "x" << c.height;
    }
}

TEST_F(AmbienceTest, SafeAreaAnchorsThePanelInsideTheNotch) {
    engine::Screen::SetSize(1000, 2000);
    engine::Screen::SetSafeArea(engine::Rect(0, 100, 1000, 1800));
    auto* rect = GameObject::Create("Panel")->AddComponent<engine::RectTransform>();
    rect->gameObject().AddComponent<SafeArea>();
    EXPECT_EQ(rect->anchorMin, engine::Vec2(0, 0.05f));
    EXPECT_EQ(rect->anchorMax, engine::Vec2(1, 0.95f));
    engine::Screen::SetSafeArea(engine::Rect());
    auto* whole = GameObject::Create("Panel")->AddComponent<engine::RectTransform>();
    whole->gameObject().AddComponent<SafeArea>();
    EXPECT_EQ(whole->anchorMin, engine::Vec2(0, 0));
    EXPECT_EQ(whole->anchorMax, engine::Vec2(1, 1));
}

TEST_F(AmbienceTest, EnableAfterTimeShowsThenHides) {
    GameObject* sign = GameObject::Create("Sign");
    sign->SetActive(false);
    auto* timer = GameObject::Create("Timer")->AddComponent<EnableAfterTime>();
    timer->objToEnable = sign;
    timer->timeToElapse = 1;
    timer->disableAfterTime = 2;
    Run(0.9);
    EXPECT_FALSE(sign->activeSelf());
    Run(0.2);
    EXPECT_TRUE(sign->activeSelf());
    Run(1);
    EXPECT_FALSE(sign->activeSelf());
}

TEST_F(AmbienceTest, MusicSongAsksForItsSong) {
    const auto song = engine::AudioClip::Create("song", std::vector<float>(100, 0), 100);
    GameObject::Create("Song")->AddComponent<MusicSong>()->song = song;
    Frame();
    EXPECT_EQ(Music::song, song);
    EXPECT_TRUE(Music::isTransitioning);
}

TEST_F(AmbienceTest, SpinningAndWobblingProps) {
    auto* spinner = GameObject::Create("Mill")->AddComponent<RotateRepeatedly>();
    GameObject* buoy = GameObject::Create("Buoy");
    auto* wobble = buoy->AddComponent<Perlinator>();
    EXPECT_GE(wobble->noise, 0);
    EXPECT_LT(wobble->noise, 100);
    Run(0.35);
    EXPECT_NEAR(spinner->transform().eulerAngles().z, 270, 0.01f);
    const Vec3 moved = buoy->transform().eulerAngles();
    Unlocker::unlocking = true;
    Run(1);
    EXPECT_EQ(buoy->transform().eulerAngles(), moved) << "still while the map unlocks";
}

TEST_F(AmbienceTest, AButterflyFlapsEveryFourSecondsOnScreen) {
    Camera();
    GameObject* go = GameObject::Create("Butterfly");
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    auto* butterfly = go->AddComponent<Butterfly>();
    butterfly->butterfly1 = engine::Sprite::Create("open");
    butterfly->butterfly2 = engine::Sprite::Create("closed");
    renderer->sprite = butterfly->butterfly1;
    std::vector<std::string> seen;
    for (int i = 0; i < 60 * 5; ++i) {
        Frame();
        if (seen.empty() || seen.back() != renderer->sprite->name) seen.push_back(renderer->sprite->name);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"open", "closed", "open", "closed", "open", "closed", "open"}));
}

// Each map marks its ground, the picture of the island, which the day tints
// with the props.
TEST_F(AmbienceTest, EachMapsGroundIsMarkedAndTakesTheDaysLight) {
    ASSERT_TRUE(BootScenes::RegisterGameScenes(SLUICE_CONTENT_DIR).empty());
    for (const char* island : {"Island", "IslandTwo"}) {
        SCOPED_TRACE(island);
        engine::World::Current().LoadSceneNow(island);
        Frame();
        const std::vector<GroundTint*> grounds = engine::World::Current().FindObjectsOfType<GroundTint>();
        ASSERT_EQ(grounds.size(), 1u);
        EXPECT_EQ(grounds[0]->gameObject().name, "IslandPicture");
        auto* ground = grounds[0]->GetComponent<engine::SpriteRenderer>();
        const std::vector<DayNight*> days = engine::World::Current().FindObjectsOfType<DayNight>();
        ASSERT_EQ(days.size(), 1u);
        const auto& tinted = days[0]->NPCs;
        EXPECT_NE(std::find(tinted.begin(), tinted.end(), engine::Ref<engine::SpriteRenderer>(ground)), tinted.end());
    }
}

TEST_F(AmbienceTest, WaterWavesRunOnScreenUnlessTheWaterIsOff) {
    const struct {
        const char* name;
        int stored;  // -1: no key
        bool moves;
    } cases[] = {{"no key", -1, true}, {"waterOn 1", 1, true}, {"waterOn 0", 0, false}};
    for (const auto& c : cases) {
        engine::World::Reset();
        engine::Preferences::DeleteAll();
        if (c.stored >= 0) engine::Preferences::SetInt(PreferenceKeys::kWaterOn, c.stored);
        Camera();
        GameObject* sea = GameObject::Create("Sea");
        auto* renderer = sea->AddComponent<engine::MeshRenderer>();
        renderer->mesh = engine::Mesh::Quad();
        auto material = engine::Material::Create(engine::ShaderKind::Water);
        renderer->SetSharedMaterial(material);
        sea->AddComponent<WaterSurface>();
        Run(1);
        EXPECT_EQ(material->GetFloat(WaterSurface::kWaveTime) > 0.9f, c.moves) << c.name;
        EXPECT_TRUE(material->HasProperty(WaterSurface::kWaveTime)) << c.name;
    }
}

}  // namespace
