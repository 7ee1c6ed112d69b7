// The OpenAL device on OpenAL Soft's silent "null" output unless
// ALSOFT_DRIVERS says otherwise, so it runs on machines without a sound card.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/audio/openal/OpenALAudioDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class OpenALAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        // Read by OpenAL Soft when the first device opens.
        setenv("ALSOFT_DRIVERS", "null", 0);
        device = OpenALAudioDevice::Open();
        if (!device) GTEST_SKIP() << "no OpenAL output (set ALSOFT_DRIVERS=null)";
        SynthParams tone;
        tone.duration = 2.0f;
        tone.decay = 0.1f;
        clip = Synth::Make("tone", tone);
    }
    void TearDown() override { World::Reset(); }

    std::unique_ptr<OpenALAudioDevice> device;
    std::shared_ptr<AudioClip> clip;
};

TEST_F(OpenALAudioDeviceTest, VoicesPlayPauseAndStop) {
    device->StartVoice(1, clip, 0, false, 0.5f, 1.0f);
    EXPECT_EQ(device->liveVoices(), 1);
    EXPECT_TRUE(device->IsSourcePlaying(1));
    device->UpdateVoice(1, 0.5f, 1.0f, true);
    EXPECT_FALSE(device->IsSourcePlaying(1));
    device->UpdateVoice(1, 0.5f, 1.2f, false);
    EXPECT_TRUE(device->IsSourcePlaying(1));
    // OpenAL cannot play at pitch 0 or backwards: the voice holds still.
    device->UpdateVoice(1, 0.5f, 0.0f, false);
    EXPECT_FALSE(device->IsSourcePlaying(1));
    device->UpdateVoice(1, 0.5f, 1.0f, false);
    EXPECT_TRUE(device->IsSourcePlaying(1));
    device->StopVoice(1);
    EXPECT_EQ(device->liveVoices(), 0);
    EXPECT_FALSE(device->IsSourcePlaying(1));
    device->StopVoice(1);  // twice is harmless
}

TEST_F(OpenALAudioDeviceTest, OneBufferPerClipAndOffsetsPastTheEndAreSafe) {
    device->StartVoice(1, clip, 0, false, 1, 1);
    device->StartVoice(2, clip, 1.5f, false, 1, 1);
    device->StartVoice(3, clip, 5.0f, true, 1, 1);  // looped: wraps into the clip
    device->StartVoice(4, clip, 5.0f, false, 1, 1);
    EXPECT_EQ(device->bufferCount(), 1);
    EXPECT_EQ(device->liveVoices(), 4);
    // Restarting a voice id replaces its source.
    device->StartVoice(1, clip, 0, false, 1, 1);
    EXPECT_EQ(device->liveVoices(), 4);
    // Empty clips and no clip make no voice.
    device->StartVoice(5, AudioClip::Create("empty", {}, 22050), 0, false, 1, 1);
    device->StartVoice(6, nullptr, 0, false, 1, 1);
    EXPECT_EQ(device->liveVoices(), 4);
}

// A clip still being drawn is silent; its voice starts once the samples
// come, unless it was stopped meanwhile or (played once) would have ended.
TEST_F(OpenALAudioDeviceTest, APendingClipStartsWhenItIsFilled) {
    auto loop = AudioClip::Pending("loop", clip->sampleCount(), clip->frequency());
    auto once = AudioClip::Pending("once", 2, clip->frequency());  // over long before it is filled
    auto stopped = AudioClip::Pending("stopped", clip->sampleCount(), clip->frequency());
    EXPECT_TRUE(loop->silent());
    EXPECT_FALSE(loop->ready());
    EXPECT_FLOAT_EQ(loop->length(), clip->length());
    device->StartVoice(1, loop, 0, true, 1, 1);
    device->StartVoice(2, once, 0, false, 1, 1);
    device->StartVoice(3, stopped, 0, false, 1, 1);
    device->StopVoice(3);
    for (int voice = 1; voice <= 2; ++voice) device->UpdateVoice(voice, 1, 1, false);
    EXPECT_EQ(device->liveVoices(), 0);
    loop->Fill(clip->samples());
    once->Fill({0.5f, 0.5f});
    stopped->Fill(clip->samples());
    EXPECT_TRUE(loop->ready());
    EXPECT_FALSE(loop->silent());
    ASSERT_EQ(loop->samples().size(), clip->samples().size());
    for (int voice = 1; voice <= 3; ++voice) device->UpdateVoice(voice, 1, 1, false);
    EXPECT_EQ(device->liveVoices(), 1);
    EXPECT_TRUE(device->IsSourcePlaying(1));
}

TEST_F(OpenALAudioDeviceTest, DrivesTheWorldsSources) {
    auto* raw = device.get();
    World::Current().Get<AudioSystem>().SetDevice(std::move(device));
    GameObject* go = GameObject::Create("Speaker");
    auto* source = go->AddComponent<AudioSource>();
    source->clip = clip;
    source->Play();
    source->PlayOneShot(clip, 0.5f);
    EXPECT_EQ(raw->liveVoices(), 2);
    World::Current().Frame(1.0f / 60.0f);
    source->Stop();
    EXPECT_EQ(raw->liveVoices(), 0);
}

}  // namespace
