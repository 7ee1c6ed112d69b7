#pragma once
// A mute toggle for all of the game's sound. The listener's volume outlives
// every scene, so the toggle reads whether the game is muted from it rather
// than keeping its own flag, and a lamp on the button shows which it is.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class MuteAudio : public engine::Component {
public:
    static constexpr const char* kLampName = "SoundLamp";
    static constexpr engine::Color kSoundOn{1.0f, 0.86f, 0.35f, 1.0f};
    static constexpr engine::Color kSoundOff{0.08f, 0.14f, 0.18f, 1.0f};

    // Mirrors the volume; set every frame.
    bool isMuted = false;

    void MuteUnmute();

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Image> lamp_;
    engine::Ref<engine::Text> label_;

    void ShowState();
};
