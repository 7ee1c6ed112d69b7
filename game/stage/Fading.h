#pragma once
// The screen fader on "Main Camera": reveals its scene on the first frame and
// covers the screen before a scene change. Callers poll isFading once per
// frame and change scene only after it clears.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

namespace engine {
class Image;
}

class Fading : public engine::Component {
public:
    // Full-screen image; its tint is white at the current opacity.
    engine::Ref<engine::Image> fadeImage;
    float alpha = 1.0f;

    // One flag for the whole game: the last fade to finish clears it.
    static thread_local bool isFading;

    void Start() override;

    // 1 covers the screen; any other value reveals it.
    void BeginFade(float direction);
    engine::Sequence Fade(float direction);

private:
    void Tint(float opacity);

    // Counts fades started on this fader: a newer one takes over the opacity,
    // and the older one stops instead of fighting it step for step.
    unsigned fadeRuns_ = 0;
};
