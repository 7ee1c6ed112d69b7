#include "game/scenes/ButtonDeselect.h"

#include "engine/core/WorldReset.h"
#include "engine/scene/GameObject.h"
#include "game/progress/ButtonLevel.h"
#include "game/scenes/Menu.h"

thread_local engine::Ref<Menu> ButtonDeselect::menuScript;

namespace {
const engine::WorldResetHook resetDeselect([] { ButtonDeselect::menuScript.Reset(); });
}  // namespace

void ButtonDeselect::DeselectButton() {
    if (!menuScript)
        if (engine::GameObject* ui = engine::GameObject::Find(Menu::kObjectName)) menuScript = ui->GetComponent<Menu>();
    if (Menu* menu = menuScript.get()) {
        menu->HideLevelImage();
        if (engine::GameObject* overlay = menu->mainUI.get()) overlay->SetActive(false);
    }
    if (ButtonLevel* selected = ButtonLevel::selectedButton.get()) {
        selected->gameObject().transform().SetLocalScale(engine::Vec3(1, 1, 1));
        ButtonLevel::selectedButton.Reset();
    }
}
