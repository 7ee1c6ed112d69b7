#include "game/ambience/Butterfly.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

void Butterfly::Start() {
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    StartSequence(Flap());
}

engine::Sequence Butterfly::Flap() {
    for (;;) {
        while (!spriteRenderer || !spriteRenderer->isVisible()) co_await engine::NextFrame();
        co_await engine::Seconds(kRest);
        for (int beat = 0; beat < 5; ++beat) {
            if (engine::SpriteRenderer* r = spriteRenderer.get()) r->sprite = beat % 2 == 0 ? butterfly2 : butterfly1;
            co_await engine::Seconds(kBeat);
        }
        if (engine::SpriteRenderer* r = spriteRenderer.get()) r->sprite = butterfly1;
    }
}
