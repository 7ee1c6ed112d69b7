#pragma once
// Sound through OpenAL (OpenAL Soft on the desktop, the browser's audio on
// the web): one buffer per clip, made on first use, and one source per
// voice. Gains arrive with every volume already applied (see AudioSystem),
// so sources play flat, without 3D placement.
#include <chrono>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"

namespace engine {

class OpenALAudioDevice : public AudioDevice {
public:
    // The default output, or null (with a log line) when none opens.
    static std::unique_ptr<OpenALAudioDevice> Open();
    // Open(), else the null device, so the game always has one.
    static std::unique_ptr<AudioDevice> OpenOrNull();

    ~OpenALAudioDevice() override;
    OpenALAudioDevice(const OpenALAudioDevice&) = delete;
    OpenALAudioDevice& operator=(const OpenALAudioDevice&) = delete;

    const char* name() const override { return "openal"; }
    void StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, float offset, bool loop, float gain,
                    float pitch) override;
    void UpdateVoice(int voice, float gain, float pitch, bool paused) override;
    void StopVoice(int voice) override;

    int liveVoices() const { return static_cast<int>(voices_.size()); }
    int bufferCount() const { return static_cast<int>(buffers_.size()); }
    // Whether the voice's source is playing now (for tests).
    bool IsSourcePlaying(int voice) const;

private:
    OpenALAudioDevice(void* device, void* context);
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
    void ReleaseUnusedBuffers();

    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        unsigned id = 0;
    };
    struct Voice {
        unsigned source = 0;
        unsigned buffer = 0;
        bool paused = false;  // by the game, or held because the pitch is not positive
    };
    // A voice whose clip is still being drawn: started once the samples are
    // here, as far into the clip as it would have played by then.
    struct Waiting {
        std::shared_ptr<AudioClip> clip;
        double offset = 0;
        bool loop = false;
        std::chrono::steady_clock::time_point since;
    };
    void* device_;
    void* context_;
    std::map<int, Waiting> waiting_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::map<int, Voice> voices_;
    int startsSinceSweep_ = 0;
};

}  // namespace engine
