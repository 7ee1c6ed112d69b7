#include "game/scenes/LastLevelUI.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "game/progress/SaveData.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}
}  // namespace

void LastLevelUI::Start() {
    audioSource = gameObject().GetComponent<engine::AudioSource>();
    DisableAllPanels();
    StartSequence(Credits());
}

void LastLevelUI::Update() {
    if (engine::Input::touchCount() > 0 || back_.Held()) LoadNextScene();
}

void LastLevelUI::DisableAllPanels() {
    for (const engine::Ref<engine::GameObject>* panel :
         {&title, &credits1, &credits2, &credits3, &credits4, &credits5, &tolvane, &qa})
        Show(*panel, false);
}

void LastLevelUI::LoadNextScene() {
    DisableAllPanels();
    engine::Scenes::Load(SaveData::currentIsland.value_or(SaveData::kFirstIsland));
}

void LastLevelUI::StartButton() {
    if (audioSource) audioSource->PlayOneShot(submit);
    engine::Scenes::Load(1);
}

void LastLevelUI::QuitButton() { engine::Application::Quit(); }

engine::Sequence LastLevelUI::Credits() {
    struct Step {
        engine::Ref<engine::GameObject>* hide;
        engine::Ref<engine::GameObject>* show;
        double wait;
    };
    const Step steps[] = {
        {nullptr, nullptr, 1.0},  {nullptr, &title, 3.0},    {&title, &credits1, 4.0},
        {&credits1, &tolvane, 5.0}, {&tolvane, &qa, 4.0},      {&qa, &credits2, 5.0},
        {&credits2, &credits3, 7.0}, {&credits3, &credits4, 7.0}, {&credits4, &credits5, 4.0},
    };
    for (const Step& step : steps) {
        if (step.hide) Show(*step.hide, false);
        if (step.show) Show(*step.show, true);
        co_await engine::Seconds(step.wait);
    }
    LoadNextScene();
}
