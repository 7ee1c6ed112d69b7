#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "game/scenes/DDOL_singleton.h"
#include "game/stage/Music.h"
#include "tests/game/scenes/BootFixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

std::shared_ptr<AudioClip> Tone(const char* name, float seconds) {
    return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 100), 0.25f), 100);
}

class MusicTest : public BootFixture {
protected:
    // A music player sounding `clip` at `volume`.
    AudioSource* Player(const std::shared_ptr<AudioClip>& clip, float volume) {
        GameObject* go = GameObject::Create("Music");
        source = go->AddComponent<AudioSource>();
        source->loop = true;
        source->outputGroup = "Music";
        source->clip = clip;
        source->SetVolume(volume);
        go->AddComponent<Music>();
        if (clip) source->Play();
        return source;
    }

    // Seconds until the transition flag clears (nullopt if it never does).
    std::optional<double> RunTransition(double limit, std::vector<float>* volumes = nullptr) {
        const double start = world().time();
        while (world().time() - start < limit) {
            Frame();
            if (volumes) volumes->push_back(source->volume());
            if (!Music::isTransitioning) return world().time() - start;
        }
        return std::nullopt;
    }

    std::shared_ptr<AudioClip> first = Tone("first", 60), second = Tone("second", 60);
    AudioSource* source = nullptr;
};

TEST_F(MusicTest, ANewSongWaitsForTheOldOneToFadeOverAboutTwentySeconds) {
    Player(first, 1.0f);
    Frame();
    Music::song = second;
    Music::isTransitioning = true;
    std::vector<float> volumes;
    std::optional<double> took = RunTransition(30, &volumes);
    ASSERT_TRUE(took);
    // From 1 down to 0.02 at 0.05 per second is 19.6 s.
    EXPECT_GT(*took, 19.5);
    EXPECT_LT(*took, 19.8);
    for (size_t i = 1; i + 1 < volumes.size(); ++i) ASSERT_LT(volumes[i], volumes[i - 1]) << i;
    EXPECT_NEAR(volumes[volumes.size() / 2], 1.0f - 0.05f * static_cast<float>(*took) / 2, 0.01f);
    EXPECT_EQ(source->clip, second);
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.1f);  // started from the beginning
}

TEST_F(MusicTest, AskingForThePlayingSongOnlyBringsItsVolumeBackUp) {
    Player(first, 0.5f);
    Frame();
    Frame();
    const float playedFor = source->time();
    Music::song = first;
    Music::isTransitioning = true;
    std::optional<double> took = RunTransition(30);
    ASSERT_TRUE(took);
    EXPECT_NEAR(*took, (0.98 - 0.5) / 0.05, 0.05);
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_EQ(source->clip, first);
    EXPECT_GT(source->time(), playedFor);  // never restarted
}

TEST_F(MusicTest, NothingChangesWithoutARequestAndASilentPlayerStartsTheSongAtOnce) {
    Player(first, 0.4f);
    Music::song = second;
    world().Advance(2.0, kDt);
    EXPECT_EQ(source->clip, first);
    EXPECT_EQ(source->volume(), 0.4f);

    // Nothing sounding (no clip at first start): nothing to fade out.
    Restart();
    Player(nullptr, 1.0f);
    Music::song = second;
    Music::isTransitioning = true;
    Frame();
    EXPECT_FALSE(Music::isTransitioning);
    EXPECT_EQ(source->clip, second);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicTest, TheFirstPlayerKeepsPlayingAcrossScenesAndLaterCopiesGo) {
    // The boot scene brings a player; every island scene brings another.
    engine::Scenes::Register("WithPlayer", [] {
        GameObject* go = GameObject::Create("Music");
        go->AddComponent<AudioSource>();
        go->AddComponent<Music>();
    });
    Player(first, 1.0f);
    Music* original = Music::instance.get();
    ASSERT_NE(original, nullptr);
    for (int i = 0; i < 2; ++i) {
        engine::Scenes::Load("WithPlayer");
        Frame();
        Frame();
        EXPECT_EQ(world().FindObjectsOfType<Music>().size(), 1u);
        EXPECT_EQ(Music::instance.get(), original);
        EXPECT_TRUE(source->isPlaying());
    }
    engine::World::Reset();
    EXPECT_FALSE(Music::instance);
}

class SingletonTest : public BootFixture {};

TEST_F(SingletonTest, DdolSingletonKeepsOneInstanceAcrossSceneLoads) {
    auto build = [] { GameObject::Create("Keeper")->AddComponent<DDOL_singleton>(); };
    engine::Scenes::Register("A", build);
    engine::Scenes::Register("B", build);
    world().LoadSceneNow("A");
    DDOL_singleton* first = DDOL_singleton::instance.get();
    ASSERT_NE(first, nullptr);
    for (const char* scene : {"B", "A", "B"}) {
        SCOPED_TRACE(scene);
        engine::Scenes::Load(scene);
        Frame();
        Frame();
        EXPECT_EQ(engine::Scenes::ActiveName(), scene);
        std::vector<DDOL_singleton*> all = world().FindObjectsOfType<DDOL_singleton>(true);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0], first);
        EXPECT_EQ(DDOL_singleton::instance.get(), first);
    }
    engine::World::Reset();
    EXPECT_FALSE(DDOL_singleton::instance);
}

}  // namespace
