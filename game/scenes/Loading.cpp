#include "game/scenes/Loading.h"

#include <algorithm>

#include "engine/ui/Slider.h"
#include "game/stage/Fading.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.get()) go->SetActive(shown);
}
}  // namespace

void Loading::Start() { StartSequence(LoadScene()); }

float Loading::BarValue(float progress) { return std::max(kMinimumBar, std::clamp(progress / 0.9f, 0.0f, 1.0f)); }

engine::Sequence Loading::LoadScene() {
    StartSequence(AnimateDots());
    // Loading while the screen still fades in would stutter the fade.
    while (Fading::isFading) co_await engine::NextFrame();

    std::shared_ptr<engine::AsyncOperation> load = engine::Scenes::LoadAsync(kSceneToLoad);
    load_ = load;
    load->allowSceneActivation = false;
    while (!load->isDone) {
        if (engine::Slider* bar = slider.get()) bar->SetValue(BarValue(load->progress));
        // 0.9 is what a finished load reports while it is held.
        if (load->progress == 0.9f) {
            if (Fading* fader = fading.get()) fader->BeginFade(1);
            while (Fading::isFading) co_await engine::NextFrame();
            load->allowSceneActivation = true;
        }
        co_await engine::NextFrame();
    }
}

engine::Sequence Loading::AnimateDots() {
    co_await engine::Seconds(kDotInterval);
    for (;;) {
        Show(dot1, false);
        Show(dot2, false);
        Show(dot3, false);
        co_await engine::Seconds(kDotInterval);
        Show(dot1, true);
        co_await engine::Seconds(kDotInterval);
        Show(dot2, true);
        co_await engine::Seconds(kDotInterval);
        Show(dot3, true);
        co_await engine::NextFrame();
        co_await engine::Seconds(kDotInterval);
    }
}
