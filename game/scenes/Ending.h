#pragma once
// The first ending: the character on screen shifts between two poses, the
// camera moves in, a dialogue is read line by line with the next button,
// and two seconds after its last line the credits roll. The back key leaves
// for the first island, whose title shows again.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "game/scenes/BackKey.h"

namespace engine {
class AudioSource;
class Image;
class SpriteRenderer;
class Text;
struct Sprite;
}  // namespace engine

class Ending : public engine::Component {
public:
    struct Conversation {
        std::string dialogue;  // the line's key in the language table
        std::shared_ptr<engine::Sprite> headSprite;
    };

    engine::Ref<engine::SpriteRenderer> uncle;
    std::shared_ptr<engine::Sprite> uncleSprite1;
    std::shared_ptr<engine::Sprite> uncleSprite2;
    // The dialogue lasts while this panel is shown.
    engine::Ref<engine::GameObject> dialogueBox;
    engine::Ref<engine::GameObject> cammy;
    engine::Ref<engine::GameObject> camPosA;
    engine::Ref<engine::GameObject> camPosB;
    engine::Ref<engine::Text> talkText;
    engine::Ref<engine::Image> talkHead;
    engine::Ref<engine::AudioSource> submitSound;
    std::vector<Conversation> dialogue;
    int currentIndex = 0;

    static constexpr const char* kCreditsScene = "Credits";

    void Start() override;
    void Update() override;

    // Shows the line at currentIndex.
    void Dialogue();
    // The next line, or closes the panel after the last one.
    void ButtonNext();

    engine::Sequence EndAnim();

private:
    BackKey::HoldWatch back_;
};
