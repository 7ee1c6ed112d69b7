#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Log::SetEcho(false);
    }
    void TearDown() override { World::Reset(); }
    World& world() { return World::Current(); }
    AudioSystem& audio() { return world().Get<AudioSystem>(); }
    const NullAudioDevice& device() { return static_cast<const NullAudioDevice&>(audio().device()); }

    AudioSource* MakeSource(float seconds) {
        auto* source = world().CreateGameObject("speaker")->AddComponent<AudioSource>();
        source->clip = AudioClip::Create("tone", std::vector<float>(static_cast<size_t>(seconds * 22050)), 22050);
        return source;
    }
    // Frames run until the source falls silent (at most `limit`).
    int FramesPlaying(AudioSource& source, int limit = 1000) {
        int frames = 0;
        while (source.isPlaying() && frames < limit) {
            world().Frame(kDt);
            ++frames;
        }
        return frames;
    }
};

TEST_F(AudioTest, SynthMakesTheSoundItsParametersDescribe) {
    SynthParams p;
    p.waveform = Waveform::Sine;
    p.startFrequency = p.endFrequency = 441;
    p.attack = 0;
    p.decay = 0;
    p.duration = 0.1f;
    p.volume = 0.8f;
    auto clip = Synth::Make("beep", p, 22050);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_EQ(clip->sampleCount(), 2205);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    for (int i : {0, 7, 13, 100, 2000})
        EXPECT_NEAR(clip->samples()[static_cast<size_t>(i)], 0.8 * std::sin(2 * M_PI * 441.0 * i / 22050), 1e-4) << i;

    // The envelope starts from and returns to silence and never exceeds the volume.
    p.waveform = Waveform::Square;
    p.attack = 0.01f;
    p.decay = 0.05f;
    auto shaped = Synth::Make("square", p, 22050);
    const auto& s = shaped->samples();
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_LT(std::fabs(s.back()), 0.02f);
    EXPECT_NEAR(std::fabs(s[1000]), 0.8f, 1e-6);  // full level between attack and decay
    for (float v : s) EXPECT_LE(std::fabs(v), 0.8f + 1e-6f);

    // A rising sweep crosses zero more often at its end than at its start.
    p.waveform = Waveform::Saw;
    p.startFrequency = 200;
    p.endFrequency = 1600;
    p.duration = 1;
    auto sweep = Synth::Make("sweep", p, 22050);
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += (sweep->samples()[i - 1] < 0) != (sweep->samples()[i] < 0);
        return n;
    };
    EXPECT_GT(crossings(19000, 21000), 4 * crossings(1000, 3000));

    // The same parameters give the same noise; another seed gives other noise.
    p.waveform = Waveform::Noise;
    EXPECT_EQ(Synth::Make("a", p)->samples(), Synth::Make("b", p)->samples());
    SynthParams q = p;
    q.seed = 2;
    EXPECT_NE(Synth::Make("a", p)->samples(), Synth::Make("c", q)->samples());
}

TEST_F(AudioTest, PlayingLastsTheClipLengthOverThePitch) {
    struct Case {
        float pitch;
        int frames;
    };
    // A 0.5 s clip at 60 frames per second.
    for (Case c : {Case{1, 30}, Case{2, 15}, Case{0.5f, 60}, Case{-1, 30}}) {
        World::Reset();
        AudioSource* source = MakeSource(0.5f);
        source->SetPitch(c.pitch);
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(FramesPlaying(*source), c.frames) << "pitch " << c.pitch;
        EXPECT_EQ(audio().voiceCount(), 0);
        EXPECT_TRUE(device().voices().empty());
    }
}

TEST_F(AudioTest, SoundRunsOnUnscaledTimeAndTimeReportsThePosition) {
    AudioSource* source = MakeSource(0.5f);
    Time::SetTimeScale(0);
    source->Play();
    world().Frame(kDt);
    EXPECT_NEAR(source->time(), kDt, 1e-6);  // a paused game does not hold the sound
    for (int i = 0; i < 9; ++i) world().Frame(kDt);
    EXPECT_NEAR(source->time(), 10 * kDt, 1e-5);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    world().Frame(kDt);
    EXPECT_NEAR(source->time(), 10 * kDt, 1e-5);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());

    source->Play();  // restarts
    EXPECT_EQ(source->time(), 0.0f);

    source->loop = true;
    for (int i = 0; i < 45; ++i) world().Frame(kDt);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-4);
}

TEST_F(AudioTest, OneShotsOverlapAndStopEndsThemAll) {
    AudioSource* source = MakeSource(1.0f);
    auto click = AudioClip::Create("click", std::vector<float>(2205), 22050);  // 0.1 s
    source->Play();
    source->PlayOneShot(click, 0.5f);
    world().Frame(kDt);
    source->PlayOneShot(click);
    EXPECT_EQ(device().voices().size(), 3u);
    EXPECT_EQ(device().startedCount(), 3);
    EXPECT_NEAR(source->time(), kDt, 1e-6);  // one-shots do not move the main voice

    for (int i = 0; i < 5; ++i) world().Frame(kDt);
    EXPECT_EQ(device().voices().size(), 2u);  // the first click (6 frames long) is over, the second is not
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(device().voices().empty());

    // A one-shot alone keeps the source playing until it ends.
    source->PlayOneShot(click);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(FramesPlaying(*source), 6);
}

TEST_F(AudioTest, GainFollowsVolumeMixerGroupsListenerAndMute) {
    AudioSource* source = MakeSource(1.0f);
    source->outputGroup = "FX";
    source->SetVolume(0.5f);
    source->Play();
    auto gain = [&] {
        world().Frame(kDt);
        return device().voices().begin()->second.gain;
    };
    EXPECT_NEAR(gain(), 0.5f, 1e-6);

    AudioMixer& mixer = audio().mixer();
    EXPECT_TRUE(mixer.SetFloat("VolumeFX", -6.0206f));
    EXPECT_NEAR(gain(), 0.25f, 1e-4);
    EXPECT_TRUE(mixer.SetFloat("VolumeMusic", -80));  // another group: no effect
    EXPECT_NEAR(gain(), 0.25f, 1e-4);
    AudioListener::SetVolume(0.5f);
    EXPECT_NEAR(gain(), 0.125f, 1e-4);
    EXPECT_TRUE(mixer.SetFloat("VolumeMaster", -80));
    EXPECT_EQ(gain(), 0.0f);
    mixer.SetFloat("VolumeMaster", 0);
    source->mute = true;
    EXPECT_EQ(gain(), 0.0f);

    float db = 1;
    EXPECT_TRUE(mixer.GetFloat("VolumeMusic", db));
    EXPECT_EQ(db, -80.0f);  // kept as set
    EXPECT_FALSE(mixer.SetFloat("VolumeVoices", 0));
    EXPECT_FALSE(mixer.GetFloat("VolumeVoices", db));
    EXPECT_EQ(source->volume(), 0.5f);
    source->SetVolume(-0.2f);  // fades that overshoot stay in range
    EXPECT_EQ(source->volume(), 0.0f);
}

TEST_F(AudioTest, SourcesThatGoAwayFallSilent) {
    AudioSource* source = MakeSource(1.0f);
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Log::Contains("Can not play a disabled audio source"));

    source->SetEnabled(true);
    source->Play();
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(device().voices().empty());

    source->gameObject().SetActive(true);
    source->Play();
    GameObject::Destroy(&source->gameObject());
    world().Frame(kDt);
    EXPECT_TRUE(device().voices().empty());
    EXPECT_EQ(audio().voiceCount(), 0);

    // Play on awake starts when the object shows.
    auto* go = world().CreateGameObject("music");
    go->SetActive(false);
    auto* music = go->AddComponent<AudioSource>();
    music->clip = AudioClip::Create("song", std::vector<float>(22050), 22050);
    music->playOnAwake = true;
    EXPECT_FALSE(music->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
}

}  // namespace
