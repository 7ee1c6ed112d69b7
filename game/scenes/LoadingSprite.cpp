#include "game/scenes/LoadingSprite.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

void LoadingSprite::Awake() {
    if (!imageComponent) imageComponent = GetComponent<engine::Image>();
}

void LoadingSprite::Start() {
    engine::Image* image = imageComponent.get();
    // With no pictures there is nothing to choose; the image keeps its own.
    if (!image || sprites.empty()) return;
    // The upper end is exclusive, so the last picture is left out; with one
    // picture the range is empty and answers 0.
    const int k = engine::Random::Range(0, static_cast<int>(sprites.size()) - 1);
    image->sprite = sprites[static_cast<size_t>(k)];
}
