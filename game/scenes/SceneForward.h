#pragma once
// Goes on to another scene after a while, or at once on a tap, a click or
// a key: for short interludes that only lead somewhere else.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

class SceneForward : public engine::Component {
public:
    std::string nextScene = "Island";
    double seconds = 2.0;

    void Start() override;
    void Update() override;

private:
    engine::Sequence Wait();
    void GoOn();
    bool going_ = false;
};
