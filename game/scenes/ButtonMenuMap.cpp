#include "game/scenes/ButtonMenuMap.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/stage/Fading.h"

void ButtonMenuMap::Awake() {
    if (!theButton) theButton = GetComponent<engine::Button>();
    if (engine::Button* b = theButton.get()) b->interactable = false;
}

void ButtonMenuMap::Update() {
    if (engine::Button* b = theButton.get()) b->interactable = !Fading::isFading;
}
