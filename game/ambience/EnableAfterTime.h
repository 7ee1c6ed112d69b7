#pragma once
// Shows an object once the scene has run `timeToElapse` seconds and hides
// it again after `disableAfterTime`.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

class EnableAfterTime : public engine::Component {
public:
    float timeToElapse = 0;
    float disableAfterTime = 0;
    engine::Ref<engine::GameObject> objToEnable;

    void Update() override;
};
