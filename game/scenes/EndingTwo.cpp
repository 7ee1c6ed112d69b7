#include "game/scenes/EndingTwo.h"

#include "engine/scene/Scenes.h"
#include "game/scenes/Menu.h"

void EndingTwo::Update() {
    if (!back_.Held()) return;
    Menu::seenIt = false;
    engine::Scenes::Load(Menu::kFirstIsland);
}

void EndingTwo::EndIt() {
    if (blackness) blackness->SetActive(true);
    StartSequence(EndIt4Real());
}

engine::Sequence EndingTwo::EndIt4Real() {
    co_await engine::Seconds(2.0);
    Menu::seenIt = false;
    engine::Scenes::Load(Menu::kFirstIsland);
}
