#pragma once
// A figure in a scene that is there only between two counts of solved
// puzzles and looks sideways at the player standing in its row.
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
struct Sprite;
class SpriteRenderer;
}  // namespace engine

class CitizenPerson : public engine::Component {
public:
    static constexpr const char* kSpriteChild = "sprite";
    // Nearer than this in y is the same row; in x, standing in front.
    static constexpr float kNear = 0.25f;

    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::shared_ptr<engine::Sprite> facingForwardSad, facingSideSad, facingForwardHappy;
    engine::Ref<engine::GameObject> player;  // none on the maps: the figure looks ahead
    std::int32_t enableNum = 0;
    std::int32_t disableNum = std::numeric_limits<std::int32_t>::max();
    engine::Ref<engine::GameObject> spriteObj;

    void Start() override;
    void Update() override;
    void IsEnabled();
};
