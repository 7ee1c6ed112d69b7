#include "game/scenes/ButtonMenu.h"

#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/GameHud.h"
#include "game/stage/Fading.h"
#include "game/scenes/Intro.h"
#include "game/scenes/LevelTitle.h"

void ButtonMenu::Start() {
    if (engine::Text* label = levelNameText.get()) label->text = LevelTitle(engine::Scenes::ActiveName());
}

void ButtonMenu::Update() {
    if (engine::Input::GetKey(engine::KeyCode::Escape)) StartSequence(BackItUp());
}

void ButtonMenu::ToggleMenu() {
    LevelState* level = Sokoban::GameHud::CurrentLevel();
    if ((level && (level->isExiting || level->solvedPuzzle)) || Fading::isFading) return;
    engine::GameObject* panel = menuContents.get();
    if (!panel) return;
    const bool open = !panel->activeSelf();
    panel->SetActive(open);
    if (level) level->isPaused = open;
    if (engine::Image* icon = menuIcon.get()) icon->sprite = open ? crossSprite : hamburgerSprite;
}

void ButtonMenu::BackToMap() { StartSequence(BackItUp()); }

engine::Sequence ButtonMenu::BackItUp() {
    // Once the puzzle is solved the way out leads through the completion
    // screen; leaving for the map then would lose the solve.
    LevelState* level = Sokoban::GameHud::CurrentLevel();
    if (backingUp || (level && (level->isExiting || level->solvedPuzzle))) co_return;
    backingUp = true;
    if (level) level->isPaused = false;
    if (engine::GameObject* camera = engine::GameObject::Find("Main Camera"))
        if (auto* fader = camera->GetComponent<Fading>()) fader->BeginFade(1);
    while (Fading::isFading) co_await engine::NextFrame();
    engine::Scenes::Load(Intro::IslandToLoad());
}
