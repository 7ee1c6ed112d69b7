#include "game/scenes/ButtonDeselect.h"

#include "engine/core/WorldReset.h"
#include "game/progress/ButtonLevel.h"
#include "game/scenes/Menu.h"

thread_local engine::Ref<Menu> ButtonDeselect::menuScript;

namespace {
const engine::WorldResetHook resetDeselect([] { ButtonDeselect::menuScript.Reset(); });
}  // namespace

void ButtonDeselect::DeselectButton() {
    if (!menuScript) menuScript = Menu::Find();
    if (Menu* menu = menuScript.get()) {
        menu->HideLevelImage();
        if (engine::GameObject* overlay = menu->mainUI.get()) overlay->SetActive(false);
    }
    ButtonLevel::Deselect();
}
