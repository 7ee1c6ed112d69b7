#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/scene/World.h"

namespace engine {

AudioSystem::AudioSystem() : device_(std::make_unique<NullAudioDevice>()) {}

AudioSystem::~AudioSystem() {
    for (auto& v : voices_) device_->StopVoice(v.id);
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) device = std::make_unique<NullAudioDevice>();
    for (auto& v : voices_) device_->StopVoice(v.id);
    device_ = std::move(device);
    for (auto& v : voices_) {
        AudioSource* s = v.source.get();
        if (!s) continue;
        device_->StartVoice(v.id, v.clip, static_cast<float>(v.position), !v.oneShot && s->loop, Gain(v), s->pitch());
        if (v.paused) device_->UpdateVoice(v.id, Gain(v), s->pitch(), true);
    }
}

void AudioSystem::SetListenerVolume(float volume) { listenerVolume_ = std::clamp(volume, 0.0f, 1.0f); }

float AudioSystem::Gain(const Voice& v) const {
    const AudioSource* s = v.source.get();
    if (!s || s->mute) return 0.0f;
    return s->volume() * v.volumeScale * mixer_.GroupGain(s->outputGroup) * listenerVolume_;
}

void AudioSystem::StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale) {
    Voice v{nextVoice_++, Ref<AudioSource>(source), std::move(clip), oneShot, volumeScale, 0.0,
            false, World::Current().frameCount()};
    // Backwards playback starts from the end.
    if (source.pitch() < 0) v.position = v.clip->length();
    device_->StartVoice(v.id, v.clip, static_cast<float>(v.position), !oneShot && source.loop, Gain(v), source.pitch());
    voices_.push_back(std::move(v));
}

void AudioSystem::Release(size_t index) {
    device_->StopVoice(voices_[index].id);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

void AudioSystem::StopVoices(const AudioSource& source, bool mainOnly) {
    for (size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].source.get() == &source && (!mainOnly || !voices_[i].oneShot)) Release(i);
}

void AudioSystem::SetPaused(const AudioSource& source, bool paused) {
    for (auto& v : voices_)
        if (v.source.get() == &source && v.paused != paused) {
            v.paused = paused;
            device_->UpdateVoice(v.id, Gain(v), source.pitch(), paused);
        }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source.get() == &source && !v.paused; });
}

float AudioSystem::MainTime(const AudioSource& source) const {
    for (auto& v : voices_)
        if (v.source.get() == &source && !v.oneShot) return static_cast<float>(v.position);
    return 0.0f;
}

void AudioSystem::SetMainTime(const AudioSource& source, float seconds) {
    for (auto& v : voices_)
        if (v.source.get() == &source && !v.oneShot) {
            v.position = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(v.clip->length()));
            // Devices take a new offset by a restart of the voice.
            device_->StopVoice(v.id);
            device_->StartVoice(v.id, v.clip, static_cast<float>(v.position), source.loop, Gain(v), source.pitch());
            if (v.paused) device_->UpdateVoice(v.id, Gain(v), source.pitch(), true);
        }
}

void AudioSystem::OnFrameEnd() {
    World& world = World::Current();
    const double dt = world.unscaledDeltaTime();
    const uint64_t frame = world.frameCount();
    for (size_t i = voices_.size(); i-- > 0;) {
        Voice& v = voices_[i];
        AudioSource* s = v.source.get();
        if (!s) {
            Release(i);
            continue;
        }
        if (!v.paused && v.startFrame != frame) {
            const double length = v.clip->length();
            v.position += dt * s->pitch();
            const bool loops = !v.oneShot && s->loop && length > 0;
            if (loops) {
                v.position = std::fmod(v.position, length);
                if (v.position < 0) v.position += length;
            } else if (v.position >= length - 1e-9 || v.position < 0) {
                Release(i);
                continue;
            }
        }
        device_->UpdateVoice(v.id, Gain(v), s->pitch(), v.paused);
    }
}

}  // namespace engine
