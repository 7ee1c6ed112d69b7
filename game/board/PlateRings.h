#pragma once
// The rings that mark switch plates' groups. While a plate turns what stands
// on it, its ring lights up, so the plates a step turns stand out from the
// one stepped on (which shows itself pressed).
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SpriteRenderer;
}
class SwitchRotator;

class PlateRings : public engine::Component {
public:
    static constexpr engine::Color kTurning{1, 1, 0.85f, 1};

    struct Ring {
        engine::Ref<SwitchRotator> plate;
        engine::Ref<engine::SpriteRenderer> ring;
        engine::Color colour;  // the group's
    };
    std::vector<Ring> rings;

    void Update() override;
};
