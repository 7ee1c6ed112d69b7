#include "game/scenes/LevelTrigger.h"

#include "engine/scene/Transform.h"

namespace {
engine::GameObject* Sibling(const engine::Transform& self, std::string_view name) {
    const engine::Transform* parent = self.parent();
    if (!parent) return nullptr;
    for (engine::Transform* child : parent->children())
        if (child != &self && child->gameObject().name == name) return &child->gameObject();
    return nullptr;
}
}  // namespace

void LevelTrigger::Start() {
    pipesObject = Sibling(transform(), "Pipes");
    cameraPositionObject = Sibling(transform(), "CameraPosition");
}
