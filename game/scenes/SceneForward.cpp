#include "game/scenes/SceneForward.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "game/scenes/Fading.h"

void SceneForward::Start() { StartSequence(Wait()); }

void SceneForward::Update() {
    bool tapped = false;
    for (const engine::Touch& t : engine::Input::touches()) tapped |= t.phase == engine::TouchPhase::Ended;
    if (tapped || engine::Input::anyKeyDown()) GoOn();
}

engine::Sequence SceneForward::Wait() {
    co_await engine::Seconds(seconds);
    GoOn();
}

void SceneForward::GoOn() {
    if (going_) return;
    going_ = true;
    engine::Scenes::Load(nextScene);
}
