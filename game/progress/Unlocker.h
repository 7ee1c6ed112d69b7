#pragma once
// The persistent keeper of the map's unlock animation. When the island the
// player returns to loads after a solve, it records and saves the solve,
// shakes the solved button into its completed look, opens every button the
// solve made available one after another with a rising tone, moves on to
// the next unsolved button and asks for the achievements.
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

class ButtonLevel;

class Unlocker : public engine::Component {
public:
    static constexpr float kFirstPitch = 0.3f;
    static constexpr float kPitchStep = 0.05f;
    static constexpr int kShakes = 40;

    static thread_local engine::Ref<Unlocker> instance;
    // Scene name of the puzzle just solved; none until the first win.
    static thread_local std::optional<std::string> newlyUnlockedLevel;
    // The unlock animation is running; the map ignores presses meanwhile.
    static thread_local bool unlocking;

    // The unlock tone (the own object's first source when not set), the pop
    // and the shaking rattle.
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioSource> popAudio;
    engine::Ref<engine::AudioSource> unlockVibrate;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnLevelFinishedLoading(const std::string& scene);
    engine::Sequence CompleteLevel();

    // The button the map moves on to after `solved` (child k of its
    // parent): child 0 after "7-Apogee", else the next open, unsolved button
    // from child 2 on, searching one round at most; null when there is none.
    static ButtonLevel* NextButton(const engine::Transform& solved);

private:
    // Holds the animation while the title screen covers the map.
    engine::Sequence WhileTitleShown();
    engine::Sequence Pause(double seconds);

    int listener_ = -1;
};
