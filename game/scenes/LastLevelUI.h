#pragma once
// The credits: one panel at a time on a fixed timetable, then back to the
// island the player is on. A touch or the back key leaves at once.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "game/scenes/BackKey.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class LastLevelUI : public engine::Component {
public:
    engine::Ref<engine::GameObject> title;
    engine::Ref<engine::GameObject> credits1;
    engine::Ref<engine::GameObject> credits2;
    engine::Ref<engine::GameObject> credits3;
    engine::Ref<engine::GameObject> credits4;
    engine::Ref<engine::GameObject> credits5;
    engine::Ref<engine::GameObject> tolvane;  // the publisher's panel
    engine::Ref<engine::GameObject> qa;       // the testers' panel
    // Taken from this object on the first frame.
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> submit;

    void Start() override;
    void Update() override;

    void DisableAllPanels();
    // Hides the panels and returns to the current island.
    void LoadNextScene();
    void StartButton();
    void QuitButton();

    engine::Sequence Credits();

private:
    BackKey::HoldWatch back_;
};
