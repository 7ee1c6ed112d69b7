#pragma once
// Keeps a control selected for keyboard and pad players: a tap on empty
// space, or the selected control going out of sight, selects the last
// control again, or failing that the first one that can be used.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

class UIFocus : public engine::Component {
public:
    engine::Ref<engine::GameObject> lastselect;

    void Awake() override;
    void Update() override;
};
