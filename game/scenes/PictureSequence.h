#pragma once
// Shows its pictures one after another, each for secondsEach, from the
// first frame on, and tells onFinished when the last one has had its time.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UIEvent.h"

class PictureSequence : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> pictures;
    float secondsEach = 3.0f;
    engine::UIEvent<> onFinished;

    void Start() override;
    engine::Sequence Run();
};
