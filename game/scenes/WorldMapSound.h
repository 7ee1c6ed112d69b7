#pragma once
// The island map's two interface sounds, on the object named "LevelSound".
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class AudioSource;
}

class WorldMapSound : public engine::Component {
public:
    static constexpr const char* kObjectName = "LevelSound";

    std::shared_ptr<engine::AudioClip> selectSound, submitSound;
    // The own object's source when not set.
    engine::Ref<engine::AudioSource> audioSource;

    // The one on the active "LevelSound", or null.
    static WorldMapSound* Find();

    void Awake() override;
    void PlaySelectSound();
    void PlaySubmitSound();

private:
    void Play(const std::shared_ptr<engine::AudioClip>& clip, float volume);
};
