#include "game/scenes/WorldMapSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"

WorldMapSound* WorldMapSound::Find() {
    engine::GameObject* go = engine::GameObject::Find(kObjectName);
    return go ? go->GetComponent<WorldMapSound>() : nullptr;
}

void WorldMapSound::Awake() {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
}

void WorldMapSound::PlaySelectSound() { Play(selectSound, 0.5f); }

void WorldMapSound::PlaySubmitSound() { Play(submitSound, 1.0f); }

void WorldMapSound::Play(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    source->clip = clip;
    source->SetVolume(volume);
    source->SetPitch(engine::Random::Range(0.6f, 0.7f));
    source->Play();
}
