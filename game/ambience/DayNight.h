#pragma once
// The map's day: white light for the first 83 % of `minutesInDay`, dusk red
// to 87 %, night blue for the rest, then a new day. Each change eases the
// light, the player's and the citizens' sprites and the water towards the
// new colours in many small waits.
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

namespace engine {
class GameObject;
class Light;
class Material;
class SpriteRenderer;
}  // namespace engine

class DayNight : public engine::Component {
public:
    static constexpr float kDuskMark = 0.83f;
    static constexpr float kNightMark = 0.87f;

    float minutesInDay = 30;
    float secondsInDay = 0;
    float timer = 0;
    float percentageOfDay = 0;
    engine::Ref<engine::Light> l;
    engine::Color colorWhite = engine::Color::white();
    engine::Color colorBlue = engine::Color(0, 0, 1, 1);
    engine::Color colorRed = engine::Color(1, 0, 0, 1);
    float smoothness = 0.005f;  // seconds between two small steps of a change
    float increment = 0;
    bool isLerping = false;
    engine::Ref<engine::SpriteRenderer> playerSprite;
    engine::Ref<engine::GameObject> npcContainer, hutSprites;  // optional
    std::vector<engine::Ref<engine::SpriteRenderer>> NPCs;
    std::shared_ptr<engine::Material> waterMaterial;
    engine::Color waterColorDay = engine::Color::white(), waterColorDusk = engine::Color::white(),
                  waterColorNight = engine::Color::white();

    void Start() override;
    void Update() override;
    engine::Sequence ChangeColour(engine::Color light, engine::Color water);

private:
    void SetWater(engine::Color c);
};
