#pragma once
// Turns its object a quarter turn about its own z axis every 0.1 s.
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

class RotateRepeatedly : public engine::Component {
public:
    static constexpr double kPeriod = 0.1;

    void Start() override;
    engine::Sequence Spin();
};
