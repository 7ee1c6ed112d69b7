#include "game/scenes/UIFocus.h"

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace {
bool Usable(engine::GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    engine::Selectable* control = go->GetComponent<engine::Selectable>();
    return control && control->IsInteractable();
}
}  // namespace

void UIFocus::Awake() {
    // Something to hold until the first real selection.
    if (!lastselect) lastselect = engine::GameObject::Create("UIFocus.lastselect", &gameObject().transform());
}

void UIFocus::Update() {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return;
    engine::GameObject* selected = events->currentSelectedGameObject();
    if (selected && selected->activeInHierarchy()) {
        lastselect = selected;
        return;
    }
    if (Usable(lastselect.get())) {
        events->SetSelectedGameObject(lastselect.get());
        return;
    }
    for (engine::Selectable* control : engine::World::Current().FindObjectsOfType<engine::Selectable>()) {
        if (control->navigable && Usable(&control->gameObject())) {
            events->SetSelectedGameObject(&control->gameObject());
            return;
        }
    }
}
