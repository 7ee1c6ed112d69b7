#pragma once
// A loading screen: three dots count up while "all_scenes-withDLC" loads in
// the background and a bar follows the load. Once the load is ready the
// screen fades to black and the scene is let in.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Sequence.h"

namespace engine {
class Slider;
}

class Fading;

class Loading : public engine::Component {
public:
    engine::Ref<engine::GameObject> dot1;
    engine::Ref<engine::GameObject> dot2;
    engine::Ref<engine::GameObject> dot3;
    engine::Ref<Fading> fading;
    // Range 0..1.
    engine::Ref<engine::Slider> slider;

    static constexpr const char* kSceneToLoad = "all_scenes-withDLC";
    // The bar never looks empty, so the screen reads as working from the start.
    static constexpr float kMinimumBar = 0.05f;
    static constexpr double kDotInterval = 0.4;

    void Start() override;

    engine::Sequence LoadScene();
    // Endless: the dots show one by one, then all go and it starts again.
    engine::Sequence AnimateDots();

    // The bar's value for a load's progress (0..0.9 while loading).
    static float BarValue(float progress);

    // The background load once it has started, else null.
    const std::shared_ptr<engine::AsyncOperation>& load() const { return load_; }

private:
    std::shared_ptr<engine::AsyncOperation> load_;
};
