#include "game/ambience/Tutorial.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/board/GameHud.h"

void Tutorial::Awake() {
    images.clear();
    for (engine::Transform* child : transform().children())
        if (auto* image = child->gameObject().GetComponent<engine::Image>()) images.emplace_back(image);
}

void Tutorial::Update() {
    const LevelState* level = Sokoban::GameHud::CurrentLevel();
    const bool walking = level && level->isProcessing;
    if (walking == inactive) return;
    inactive = walking;
    for (const engine::Ref<engine::Image>& image : images)
        if (engine::Image* i = image.get()) i->SetEnabled(!walking);
}
