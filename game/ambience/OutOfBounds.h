#pragma once
// A fence round the play area: a player who wanders into it is walked
// back to `originPoint` by the step under way.
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

class OutOfBounds : public engine::Component {
public:
    engine::Vec3 originPoint{18, -11, 0};

    void OnTriggerEnter(engine::Collider& other) override;
};
