#include "game/stage/Fading.h"

#include "engine/core/Color.h"
#include "engine/core/WorldReset.h"
#include "engine/ui/Image.h"

SLUICE_WORLD_STATIC(Fading::isFading, false);

namespace {

constexpr float kStep = 0.08f;
// Shorter than a frame, so each step lasts exactly one frame whatever the rate.
constexpr double kStepWait = 0.01;
}  // namespace

void Fading::Start() { StartSequence(Fade(-1.0f)); }

void Fading::BeginFade(float direction) { StartSequence(Fade(direction)); }

engine::Sequence Fading::Fade(float direction) {
    const unsigned run = ++fadeRuns_;
    isFading = true;
    if (direction == 1.0f) {
        alpha = 0.0f;
        while (alpha < 1.0f) {
            Tint(alpha);
            alpha += kStep;
            co_await engine::Seconds(kStepWait);
            if (run != fadeRuns_) co_return;
        }
        Tint(1.0f);
    } else {
        alpha = 1.0f;
        while (alpha > 0.0f) {
            Tint(alpha);
            alpha -= kStep;
            co_await engine::Seconds(kStepWait);
            if (run != fadeRuns_) co_return;
        }
        Tint(0.0f);
    }
    isFading = false;
}

void Fading::Tint(float opacity) {
    if (engine::Image* image = fadeImage.get()) image->color = engine::Color(1.0f, 1.0f, 1.0f, opacity);
}
