#pragma once
// The island map's main menu on the object named "MainUI": the title screen,
// the map overlay with the selected level's name and picture, the overlay
// of the citizens, the loading panel and the menu panel with its pages.
// Every object and control is scene configuration; one left empty is
// skipped, so a map without a title screen goes straight to play.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class Menu : public engine::Component {
public:
    engine::Ref<engine::GameObject> titleUI, mainUI, npcUI, menuButton, menu, menuMain, menuSettings, menuDelete;
    engine::Ref<engine::Text> levelCount;
    engine::Ref<engine::Text> loadingLevelName;
    engine::Ref<engine::Image> loadingDifficulty;
    // The selected level's picture; its parent object is the picture panel.
    engine::Ref<engine::Image> levelImage;
    engine::Ref<engine::Image> menuIcon;
    std::shared_ptr<engine::Sprite> hamburgerSprite, crossSprite;

    // The title screen has been shown in this run.
    static thread_local bool seenIt;

    // The menu of the active scene's "MainUI", or null.
    static Menu* Find();

    void Awake() override;
    // Records the island the player is on, then the title once per run.
    void Start() override;

    void PlayGame();
    // The picture "screenshots/" + the selected button's name, when there is one.
    void UpdateLevelImage();
    void HideLevelImage();
    void ShowLoading(const std::string& levelName, const std::shared_ptr<engine::Sprite>& difficultyIcon);

    static void Show(const engine::Ref<engine::GameObject>& object, bool shown);
};
