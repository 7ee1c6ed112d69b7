#pragma once
// What the island maps show over the map, on the object named "MainUI" (a
// screen canvas carrying the Menu). The island builder creates "MainUI" and
// its Menu and then calls Build, which lays out the map overlay (the
// selected level's name and picture), the citizens' overlay and the loading
// panel, and wires them into the Menu. The title screen, the menu button
// and the menu panel with its pages belong here too: add them in Build and
// wire them into the same Menu (titleUI, menuButton, menu, ...).
namespace engine {
class GameObject;
class Text;
}  // namespace engine

class Menu;

class MainMenuBuilder {
public:
    MainMenuBuilder() = delete;

    static constexpr const char* kObjectName = "MainUI";
    // The label a map button shows its levelName in.
    static constexpr const char* kLevelNameLabel = "LevelName";

    // Runs inside the island's scene build; returns the level-name label.
    static engine::Text* Build(engine::GameObject* mainUI, Menu* menu);
};
