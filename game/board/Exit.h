#pragma once
// A simpler exit marker: keeps its particle effect in step with the child
// wall named "Tempwall".
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

class Exit : public engine::Component {
public:
    engine::Ref<engine::GameObject> particles;
    // Shared by every marker: the last "Tempwall" found wins.
    static thread_local engine::Ref<engine::GameObject> tempWall;

    void Start() override;
    void Update() override;
};
