#pragma once
// Plays clips: one main voice (Play, with loop, pause and time) and any
// number of overlapping one-shots. Voices run on unscaled time, as sound does
// not slow down with the game's time scale.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);  // settings only; the copy is silent

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    // Mixer group: "Music", "FX", or "" / "Master".
    std::string outputGroup;

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float p);   // clamped to -3..3

    // Restarts the main voice from the start. Ignored (with a warning) when
    // the source is disabled or its object inactive, and silently without a clip.
    void Play();
    // Adds a voice of `clip` at volume * volumeScale; it shares this source's
    // pitch and group and cannot be looped, paused alone or moved in time.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Ends every voice of this source, one-shots included.
    void Stop();
    void Pause();
    void UnPause();

    // A voice of this source (main or one-shot) is sounding, not paused.
    bool isPlaying() const;
    // Position of the main voice in the clip, seconds; 0 when it is not playing.
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
};

}  // namespace engine
