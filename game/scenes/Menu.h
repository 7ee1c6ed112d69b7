#pragma once
// The island's main menu, on "MainUI": the title screen once per run, the
// map overlay with the selected level's picture and the loading panel, and
// the menu panel with its main page (solved count), settings page (volumes,
// language) and delete confirmation. The first frame records the island in
// the save file. Every object and control is scene configuration; one left
// empty is skipped, so a map without a title screen goes straight to play.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {
class AudioMixer;
class AudioSource;
class Button;
class Image;
class RectTransform;
class Slider;
class Text;
struct Sprite;
}  // namespace engine

class Menu : public engine::Component {
public:
    static constexpr const char* kObjectName = "MainUI";
    static constexpr const char* kFirstIsland = "Island";
    static constexpr const char* kBootScene = "Intro";
    static constexpr const char* kCreditsScene = "Credits";
    static constexpr const char* kPicturesFolder = "screenshots/";
    // The picture panel, bottom right: the picture over the band of figures,
    // either of them alone.
    static constexpr float kPanelBottom = 20;
    static constexpr float kPanelMargin = 6;
    static constexpr float kPanelPictureHeight = 188;
    static constexpr float kPanelBandHeight = 38;
    static constexpr float kDeselectGap = 16;

    engine::Ref<engine::GameObject> titleUI;
    engine::Ref<engine::GameObject> mainUI;
    // Overlay of the island's citizens; hidden while a level is selected.
    engine::Ref<engine::GameObject> npcUI;
    engine::Ref<engine::GameObject> menuButton;
    engine::Ref<engine::GameObject> menu;
    engine::Ref<engine::GameObject> menuMain;
    engine::Ref<engine::GameObject> menuSettings;
    engine::Ref<engine::GameObject> menuDelete;
    engine::Ref<engine::Text> levelCount;
    // The world's mixer when not set.
    engine::AudioMixer* masterMixer = nullptr;
    // In decibels; the lowest position (-35) silences the group.
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> fxSlider;
    std::array<std::string, 10> languages;
    // Position of the shown language in `languages`; -1 when it is not there.
    int languageIndex = -1;
    engine::Ref<engine::Text> currentLanguage;
    engine::Ref<engine::Button> langDownButton;
    engine::Ref<engine::Button> langUpButton;
    engine::Ref<engine::AudioSource> submitSource;
    engine::Ref<engine::AudioSource> toggleSource;
    // Its parent object is the loading panel.
    engine::Ref<engine::Text> loadingLevelName;
    engine::Ref<engine::Image> loadingDifficulty;
    // Its parent object is the picture panel.
    engine::Ref<engine::Image> levelImage;
    // "best N / par P" under the picture; its parent is the band behind it.
    engine::Ref<engine::Text> levelBestText;
    // Kept at the picture panel's top right corner as the panel grows.
    engine::Ref<engine::RectTransform> deselectRect;
    engine::Ref<engine::Image> menuIcon;
    std::shared_ptr<engine::Sprite> hamburgerSprite;
    std::shared_ptr<engine::Sprite> crossSprite;

    // Told the level's name when its panel opens without a picture; the web
    // fetches one then (LevelPictureArrived), the desktop has them all.
    static inline std::function<void(const std::string& levelName)> pictureMissing;
    // A puzzle's par for the picture panel, from the level files (set by the
    // map's builder; none without it).
    std::function<std::optional<int>(const std::string& puzzle)> parOf;

    // The title has been shown in this run. Deleting the save and the
    // endings clear it.
    static thread_local bool seenIt;

    // The menu of the active scene's "MainUI", or null.
    static Menu* Find();
    // Shows or hides an object that may be missing.
    static void Show(const engine::Ref<engine::GameObject>& object, bool shown);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Press handlers.
    void PlayGame();
    void ToggleMenu();
    void ButtonBack();
    void ButtonDelete();
    void ButtonSettings();
    void ButtonCredits();
    void YesDeleteIt();
    void SetMusicVolume();
    void SetFXVolume();
    void LanguageDown();
    void LanguageUp();

    // For the level buttons.
    void UpdateLevelImage();
    void HideLevelImage();
    // A picture that came after its panel opened: shown when that level's
    // panel is still up, else left for the next time the panel opens.
    void LevelPictureArrived(const std::string& levelName);
    void ShowLoading(const std::string& levelName, const std::shared_ptr<engine::Sprite>& difficultyIcon);

    void PlaySubmitSound();
    void PlayToggleSound();

    // The title screen is up.
    bool onTitle() const;

private:
    engine::AudioMixer& mixer() const;
    void LayOutPicturePanel(bool picture, bool figures);
    void SetVolume(const engine::Ref<engine::Slider>& slider, const char* key);
    void ChangeLanguage(int step);
    void ShowMapOverlayIfSelected();
    void ShowMainPage();
    // Keys and a pad reach the map's buttons only while no page covers them.
    static void SetMapNavigable(bool navigable);

    // The selected level's panel has been laid out and not hidden since,
    // though it may show nothing.
    bool levelPanelOpen_ = false;
};
