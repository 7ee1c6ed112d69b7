#pragma once
// A level button on the island map. For now it holds only the selection the
// main menu reads: the button chosen by the first press.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class ButtonLevel : public engine::Component {
public:
    // The selected map button; empty when none is.
    static thread_local engine::Ref<ButtonLevel> selectedButton;
};
