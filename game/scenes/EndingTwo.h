#pragma once
// The second ending: when its picture sequence is over (EndIt), a black
// cover, and two seconds later the first island with its title due. The
// back key leaves for the island at once.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "game/scenes/BackKey.h"

class EndingTwo : public engine::Component {
public:
    engine::Ref<engine::GameObject> blackness;

    void Update() override;

    // Called by the scene when its pictures have run.
    void EndIt();
    engine::Sequence EndIt4Real();

private:
    BackKey::HoldWatch back_;
};
