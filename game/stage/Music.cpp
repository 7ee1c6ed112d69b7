#include "game/stage/Music.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/WorldReset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PersistentInstance.h"
#include "engine/scene/Time.h"

SLUICE_WORLD_STATIC(Music::instance);
SLUICE_WORLD_STATIC(Music::song);
SLUICE_WORLD_STATIC(Music::isTransitioning, false);

void Music::Awake() {
    engine::ClaimPersistentInstance(instance, this);
}

engine::AudioSource* Music::Source() {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    return audioSource.get();
}

void Music::Update() {
    if (!isTransitioning) return;
    engine::AudioSource* source = Source();
    if (!source) return;
    const float step = kFadeRate * engine::Time::deltaTime();
    if (source->clip != song) {
        // Fading out a source that is not sounding would only hold the new
        // song back in silence, so it starts at once.
        if (source->isPlaying() && source->volume() > kQuiet) {
            source->SetVolume(source->volume() - step);
            return;
        }
        source->Stop();
        source->clip = song;
        source->SetVolume(1.0f);
        source->Play();
        isTransitioning = false;
    } else {
        if (source->volume() < kLoud) {
            source->SetVolume(source->volume() + step);
            return;
        }
        source->SetVolume(1.0f);
        isTransitioning = false;
    }
}
