#pragma once
// A control that drops the map's level selection: the picture and the map
// overlay go, and the selected button shrinks back.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class Menu;

class ButtonDeselect : public engine::Component {
public:
    // Found through "MainUI" on first use.
    static thread_local engine::Ref<Menu> menuScript;

    void DeselectButton();
};
