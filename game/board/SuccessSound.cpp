#include "game/board/SuccessSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/WorldReset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PersistentInstance.h"

SLUICE_WORLD_STATIC(SuccessSound::successSound);

namespace {

void PlayAt(float pitchMin, float pitchMax) {
    SuccessSound* instance = SuccessSound::successSound.get();
    if (!instance) return;
    engine::AudioSource* source = instance->audioSource.get();
    if (!source) return;
    source->SetPitch(engine::Random::Range(pitchMin, pitchMax));
    source->Play();
}
}  // namespace

void SuccessSound::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
    engine::ClaimPersistentInstance(successSound, this);
}

void SuccessSound::PlaySolvedSound() { PlayAt(0.6f, 0.7f); }

void SuccessSound::PlayStartSound() { PlayAt(0.4f, 0.45f); }
