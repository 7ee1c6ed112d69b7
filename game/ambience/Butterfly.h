#pragma once
// A resting butterfly that flaps its wings in a quick burst every 4 s while
// it is on screen.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

namespace engine {
struct Sprite;
class SpriteRenderer;
}  // namespace engine

class Butterfly : public engine::Component {
public:
    static constexpr double kRest = 4.0;
    static constexpr double kBeat = 0.05;

    std::shared_ptr<engine::Sprite> butterfly1, butterfly2;  // wings open, closed
    engine::Ref<engine::SpriteRenderer> spriteRenderer;     // the object's own

    void Start() override;
    engine::Sequence Flap();
};
