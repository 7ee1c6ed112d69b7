#pragma once
// The persistent player of the solved and start jingles. The first one made
// stays for the whole run; later copies remove themselves.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class AudioSource;
}

class SuccessSound : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    static thread_local engine::Ref<SuccessSound> successSound;

    void Awake() override;

    // Both are silent while there is no instance.
    static void PlaySolvedSound();
    static void PlayStartSound();
};
