#include "game/scenes/ButtonDeselect.h"

#include "engine/core/WorldReset.h"
#include "game/progress/ButtonLevel.h"
#include "game/scenes/Menu.h"

SLUICE_WORLD_STATIC(ButtonDeselect::menuScript);

void ButtonDeselect::DeselectButton() {
    if (!menuScript) menuScript = Menu::Find();
    if (Menu* menu = menuScript.get()) {
        menu->HideLevelImage();
        if (engine::GameObject* overlay = menu->mainUI.get()) overlay->SetActive(false);
    }
    ButtonLevel::Deselect();
}
