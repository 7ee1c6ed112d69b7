#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
AudioSystem& Audio() { return World::Current().Get<AudioSystem>(); }
}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      outputGroup(other.outputGroup),
      volume_(other.volume_),
      pitch_(other.pitch_) {}

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
void AudioSource::SetPitch(float p) { pitch_ = std::clamp(p, -3.0f, 3.0f); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source (" + gameObject().name + ")");
        return;
    }
    AudioSystem& audio = Audio();
    audio.StopVoices(*this, true);
    if (clip) audio.StartVoice(*this, clip, false, 1.0f);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot without a clip (" + gameObject().name + ")");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source (" + gameObject().name + ")");
        return;
    }
    Audio().StartVoice(*this, oneShot, true, std::max(0.0f, volumeScale));
}

void AudioSource::Stop() {
    if (auto* audio = World::Current().Find<AudioSystem>()) audio->StopVoices(*this, false);
}

void AudioSource::Pause() {
    if (auto* audio = World::Current().Find<AudioSystem>()) audio->SetPaused(*this, true);
}

void AudioSource::UnPause() {
    if (auto* audio = World::Current().Find<AudioSystem>()) audio->SetPaused(*this, false);
}

bool AudioSource::isPlaying() const {
    auto* audio = World::Current().Find<AudioSystem>();
    return audio && audio->IsPlaying(*this);
}

float AudioSource::time() const {
    auto* audio = World::Current().Find<AudioSystem>();
    return audio ? audio->MainTime(*this) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (auto* audio = World::Current().Find<AudioSystem>()) audio->SetMainTime(*this, seconds);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// A source that goes away (disabled, hidden or destroyed) falls silent.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
