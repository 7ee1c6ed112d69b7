#pragma once
// The puzzle scenes' in-level menu: the menu button ("InLevelMenuButton")
// at the top of the level canvas and its panel with the level's name and
// the way back to the map ("BackToMapButton").
namespace engine {
class GameObject;
}

class ButtonMenu;

class LevelMenuBuilder {
public:
    LevelMenuBuilder() = delete;

    static constexpr const char* kMenuButton = "InLevelMenuButton";
    static constexpr const char* kBackButton = "BackToMapButton";
    static constexpr const char* kLevelName = "LevelNameText";

    // Runs inside the puzzle's scene build.
    static ButtonMenu* Build(engine::GameObject* levelCanvas);
};
