#include "game/ambience/TutorialLabels.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/board/GameHud.h"

void TutorialLabels::Start() {
    if (engine::GameObject* hud = engine::GameObject::Find("GameHud")) gameHud = hud->GetComponent<Sokoban::GameHud>();
    ShowLabels(false);
    StartSequence(FadeOut());
}

void TutorialLabels::ShowLabels(bool shown) {
    for (const auto* label : {&label1, &label2})
        if (engine::GameObject* l = label->get(); l && l->activeSelf() != shown) l->SetActive(shown);
}

void TutorialLabels::Update() {
    if (hasAnimated) return;
    // The walk-in counts its steps too until it ends; they are not the player's moves.
    if (Sokoban::GameHud* hud = gameHud.get()) ShowLabels(hud->undoPositionIndex != 0 && !hud->level.isEntering);
}

engine::Sequence TutorialLabels::FadeOut() {
    while (!label1 || !label1->activeSelf()) co_await engine::NextFrame();
    co_await engine::Seconds(kShownSeconds);
    canvasGroup = GetComponent<engine::CanvasGroup>();
    // Labels that sit on the controls they point at, away from the
    // container, fade through groups of their own.
    std::vector<engine::Ref<engine::CanvasGroup>> groups{canvasGroup};
    for (const auto* label : {&label1, &label2})
        if (engine::GameObject* l = label->get()) groups.emplace_back(l->GetComponent<engine::CanvasGroup>());
    const auto setAlpha = [&](float a) {
        for (const engine::Ref<engine::CanvasGroup>& g : groups)
            if (engine::CanvasGroup* group = g.get()) group->alpha = a;
    };
    float a = 1;
    do {
        a -= engine::Time::deltaTime();
        setAlpha(a);
        co_await engine::EndOfFrame();
    } while (a > 0);
    hasAnimated = true;
    ShowLabels(false);
    setAlpha(1);
}
