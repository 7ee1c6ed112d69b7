#include "game/ambience/EnableAfterTime.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

void EnableAfterTime::Update() {
    engine::GameObject* go = objToEnable.get();
    if (!go) return;
    const double t = engine::Time::timeSinceLevelLoad();
    if (!go->activeSelf() && t > timeToElapse) {
        go->SetActive(true);
    } else if (go->activeSelf() && t > disableAfterTime) {
        go->SetActive(false);
    }
}
