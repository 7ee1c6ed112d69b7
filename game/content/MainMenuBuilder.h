#pragma once
// What the island maps show over the map, on the object named "MainUI" (a
// screen canvas carrying the Menu). The island builder creates "MainUI" and
// its Menu and then calls Build, which lays out the map overlay (the
// selected level's name and picture, a deselect control), the citizens'
// overlay, the loading panel, the menu button, the menu panel with its main,
// settings and delete pages, and the title screen, and wires them into the
// Menu. Controls are named for scripted runs: PlayButton, MenuButton,
// SettingsButton, DeleteButton, YesDeleteButton, BackButton, CreditsButton,
// MusicSlider, FxSlider, LanguageUp, LanguageDown, DeselectButton,
// MuteButton.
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
    static constexpr const char* kLevelBestLabel = "LevelBestText";

    // Runs inside the island's scene build; returns the level-name label.
    static engine::Text* Build(engine::GameObject* mainUI, Menu* menu);
};
