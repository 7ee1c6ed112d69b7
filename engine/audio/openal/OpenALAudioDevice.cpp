#include "engine/audio/openal/OpenALAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

// OpenAL has no backwards playback and refuses a pitch of 0: such voices hold
// still (their clock is the engine's, which keeps time either way).
bool Playable(float pitch) { return pitch > 1e-3f; }

constexpr float kMaxPitch = 3.0f;

}  // namespace

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Warning("Audio: no OpenAL output device; playing silently");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Warning("Audio: OpenAL context could not be made; playing silently");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    alListenerf(AL_GAIN, 1.0f);
    if (const ALchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) Log::Info(std::string("Audio: OpenAL on ") + name);
    return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(device, context));
}

std::unique_ptr<AudioDevice> OpenALAudioDevice::OpenOrNull() {
    if (auto device = Open()) return device;
    return std::make_unique<NullAudioDevice>();
}

OpenALAudioDevice::OpenALAudioDevice(void* device, void* context) : device_(device), context_(context) {}

OpenALAudioDevice::~OpenALAudioDevice() {
    for (auto& [id, v] : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(context_));
    alcCloseDevice(AsDevice(device_));
}

unsigned OpenALAudioDevice::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.id;
    if (it != buffers_.end()) {
        // Another clip now lives at that address; the old buffer may still be
        // attached to a voice, so it is only dropped once nothing uses it.
        ReleaseUnusedBuffers();
        it = buffers_.find(clip.get());
        if (it != buffers_.end()) {
            Log::Warning("Audio: clip buffer still in use; " + clip->name() + " not played");
            return 0;
        }
    }
    std::vector<int16_t> pcm(clip->samples().size());
    std::transform(clip->samples().begin(), clip->samples().end(), pcm.begin(), [](float s) {
        return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("Audio: clip " + clip->name() + " could not be loaded");
        if (alIsBuffer(id)) alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_[clip.get()] = {clip, id};
    return id;
}

void OpenALAudioDevice::ReleaseUnusedBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        bool used = std::any_of(voices_.begin(), voices_.end(),
                                [&](const auto& v) { return v.second.buffer == it->second.id; });
        if (it->second.clip.expired() && !used) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenALAudioDevice::StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, float offset, bool loop,
                                   float gain, float pitch) {
    StopVoice(voice);
    if (clip && !clip->ready() && clip->sampleCount() > 0 && clip->frequency() > 0) {
        waiting_[voice] = {clip, std::max(0.0f, offset), loop, std::chrono::steady_clock::now()};
        return;
    }
    if (!clip || clip->sampleCount() == 0 || clip->silent() || clip->frequency() <= 0) return;
    if (++startsSinceSweep_ >= 64) {
        startsSinceSweep_ = 0;
        ReleaseUnusedBuffers();
    }
    ALuint buffer = BufferFor(clip);
    if (!buffer) return;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        // Out of sources: this voice is heard no more than a muted one.
        Log::Warning("Audio: no free OpenAL source for " + clip->name());
        return;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, std::max(0.0f, gain));
    alSourcef(source, AL_PITCH, std::clamp(pitch, 1e-3f, kMaxPitch));
    float length = clip->length();
    if (offset > 0 && length > 0) {
        float at = loop ? std::fmod(offset, length) : offset;
        if (at < length) alSourcef(source, AL_SEC_OFFSET, at);
    }
    Voice v{source, buffer, !Playable(pitch)};
    if (!v.paused) alSourcePlay(source);
    voices_[voice] = v;
}

void OpenALAudioDevice::UpdateVoice(int voice, float gain, float pitch, bool paused) {
    if (auto w = waiting_.find(voice); w != waiting_.end()) {
        Waiting& wait = w->second;
        const auto now = std::chrono::steady_clock::now();
        if (!paused && Playable(pitch))
            wait.offset += std::chrono::duration<double>(now - wait.since).count() * std::min(pitch, kMaxPitch);
        wait.since = now;
        if (!wait.clip->ready()) return;
        const Waiting ready = wait;
        waiting_.erase(w);
        // A clip that would have ended meanwhile is not heard at all.
        if (!ready.loop && ready.offset >= ready.clip->length()) return;
        StartVoice(voice, ready.clip, static_cast<float>(ready.offset), ready.loop, gain, pitch);
    }
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    alSourcef(v.source, AL_GAIN, std::max(0.0f, gain));
    if (Playable(pitch)) alSourcef(v.source, AL_PITCH, std::min(pitch, kMaxPitch));
    bool hold = paused || !Playable(pitch);
    if (hold != v.paused) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (hold && state == AL_PLAYING) alSourcePause(v.source);
        if (!hold && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(v.source);
        v.paused = hold;
    }
}

void OpenALAudioDevice::StopVoice(int voice) {
    waiting_.erase(voice);
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    voices_.erase(it);
}

bool OpenALAudioDevice::IsSourcePlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace engine
