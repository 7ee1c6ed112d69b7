#pragma once
// The island's main menu on its "MainUI" object: the title screen, the map
// overlay (level picture, loading panel, deselect), the menu button and the
// menu panel with its main, settings and delete pages. Controls are named
// for scripted runs: PlayButton, MenuButton, SettingsButton, DeleteButton,
// YesDeleteButton, BackButton, CreditsButton, MusicSlider, FxSlider,
// LanguageUp, LanguageDown, DeselectButton, MuteButton.
namespace engine {
class GameObject;
}
class Menu;

class MenuBuilder {
public:
    MenuBuilder() = delete;

    // Runs inside a scene build. Makes `mainUI` a canvas if it is not one,
    // adds an event system to the scene when it has none, and returns the
    // menu it put on `mainUI`.
    static Menu* Build(engine::GameObject* mainUI);
};
