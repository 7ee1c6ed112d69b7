#pragma once
// The in-level menu button: opens and closes the menu panel (touch play
// pauses while it is open) and offers the way back to the map, which the
// back key takes too (not once the puzzle is solved: the solve goes on to
// the completion screen). The return runs once however long the key is held.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ButtonMenu : public engine::Component {
public:
    engine::Ref<engine::GameObject> menuContents;
    bool backingUp = false;
    engine::Ref<engine::Text> levelNameText;
    engine::Ref<engine::Image> menuIcon;
    std::shared_ptr<engine::Sprite> hamburgerSprite, crossSprite;

    void Start() override;
    void Update() override;

    // Refused during the exit walk, after the win and while a fade runs.
    void ToggleMenu();
    void BackToMap();
    engine::Sequence BackItUp();
};
