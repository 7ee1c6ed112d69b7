#pragma once
// Two labels that appear with the player's first move, stay 3 s, fade over
// a second and never come back in this puzzle.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine
namespace Sokoban {
class GameHud;
}

class TutorialLabels : public engine::Component {
public:
    static constexpr double kShownSeconds = 3.0;

    engine::Ref<Sokoban::GameHud> gameHud;  // found on "GameHud"
    engine::Ref<engine::GameObject> label1, label2;
    engine::Ref<engine::CanvasGroup> canvasGroup;  // taken when the fade starts
    bool hasAnimated = false;

    void Start() override;
    void Update() override;
    engine::Sequence FadeOut();

private:
    void ShowLabels(bool shown);
};
