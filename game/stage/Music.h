#pragma once
// The persistent music player. Whoever wants another song sets `song` and
// `isTransitioning`; the player then fades the current clip out, starts the
// new one at full volume and clears the flag. Asking for the song already
// playing only brings its volume back up. The first player made stays for the
// whole run, so the music carries on from scene to scene; later copies remove
// themselves.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class AudioSource;
}

class Music : public engine::Component {
public:
    static thread_local engine::Ref<Music> instance;
    // The clip that should be playing.
    static thread_local std::shared_ptr<engine::AudioClip> song;
    // Set by whoever asks for another song; cleared when the cross-fade ends.
    static thread_local bool isTransitioning;

    // The player's own source, taken on first use.
    engine::Ref<engine::AudioSource> audioSource;

    // Volume change per second of the cross-fade.
    static constexpr float kFadeRate = 0.05f;
    // Near enough to silence to switch, and to full volume to stop raising.
    static constexpr float kQuiet = 0.02f;
    static constexpr float kLoud = 0.98f;

    void Awake() override;
    void Update() override;

private:
    engine::AudioSource* Source();
};
