#include "game/scenes/Menu.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/WorldReset.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/localisation/TextManager.h"
#include "game/progress/BestMoves.h"
#include "game/progress/ButtonLevel.h"
#include "game/progress/PreferenceKeys.h"
#include "game/progress/StoredVolume.h"
#include "game/progress/SaveData.h"
#include "game/progress/Unlocker.h"
#include "game/scenes/BackKey.h"

SLUICE_WORLD_STATIC(Menu::seenIt, false);

namespace {

// A new game starts on the title again.
const SaveData::DeleteHook deleteMenu([] { Menu::seenIt = false; });

constexpr float kLowestClickPitch = 0.6f;
constexpr float kHighestClickPitch = 0.7f;

bool Shown(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* go = object.get();
    return go && go->activeSelf();
}

void ShowParent(engine::Component* child, bool shown) {
    if (!child) return;
    if (engine::Transform* parent = child->gameObject().transform().parent()) parent->gameObject().SetActive(shown);
}

void SetInteractable(const engine::Ref<engine::Button>& button, bool interactable) {
    if (button) button->interactable = interactable;
}

// Decoded once per world and kept in the texture library for the renderer;
// null when the puzzle has no picture.
std::shared_ptr<const engine::Picture> LevelPicture(const std::string& path) {
    if (auto known = engine::TextureLibrary::Find(path)) return known;
    std::optional<engine::Picture> loaded = engine::Resources::LoadPicture(path);
    if (!loaded) return nullptr;
    engine::TextureLibrary::Register(path, std::move(*loaded));
    return engine::TextureLibrary::Find(path);
}

void PlayClick(const engine::Ref<engine::AudioSource>& source) {
    engine::AudioSource* s = source.get();
    if (!s) return;
    s->SetPitch(engine::Random::Range(kLowestClickPitch, kHighestClickPitch));
    s->Play();
}

// Keyboard and pad players land on the first control of a page they open,
// so focus never stays on a control that just went out of sight.
void FocusFirstControl(const engine::Ref<engine::GameObject>& page) {
    engine::GameObject* go = page.get();
    engine::EventSystem* events = engine::EventSystem::current();
    if (!go || !events || !go->activeInHierarchy()) return;
    for (engine::Selectable* control : go->GetComponentsInChildren<engine::Selectable>()) {
        if (control->navigable && control->IsInteractable()) {
            events->SetSelectedGameObject(&control->gameObject());
            return;
        }
    }
}

}  // namespace

Menu* Menu::Find() {
    engine::GameObject* go = engine::GameObject::Find(kObjectName);
    return go ? go->GetComponent<Menu>() : nullptr;
}

void Menu::Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.get()) go->SetActive(shown);
}

void Menu::Awake() {
    if (engine::Slider* slider = musicSlider.get()) slider->onValueChanged.AddListener([this](float) { SetMusicVolume(); });
    if (engine::Slider* slider = fxSlider.get()) slider->onValueChanged.AddListener([this](float) { SetFXVolume(); });
    const std::string stored = engine::Preferences::GetString(PreferenceKeys::kLanguage);
    if (currentLanguage) currentLanguage->text = stored;
    std::copy(TextManager::kLanguageNames.begin(), TextManager::kLanguageNames.end(), languages.begin());
    const auto found = std::find(languages.begin(), languages.end(), stored);
    languageIndex = found == languages.end() ? -1 : static_cast<int>(found - languages.begin());
    HideLevelImage();
}

void Menu::Start() {
    const std::string island = engine::Scenes::ActiveName();
    if (SaveData::currentIsland != island) {
        SaveData::currentIsland = island;
        SaveData::SaveGame();
    }
    if (seenIt || !titleUI) {
        seenIt = true;
        PlayGame();
        return;
    }
    seenIt = true;
    SetMapNavigable(false);
    Show(titleUI, true);
    Show(mainUI, false);
    Show(menuButton, false);
    FocusFirstControl(titleUI);
}

void Menu::Update() {
    if (!BackKey::Down()) return;
    if (onTitle()) {
        engine::Application::Quit();
        return;
    }
    SetMapNavigable(false);
    Show(titleUI, true);
    Show(mainUI, false);
    Show(menuButton, false);
    Show(menu, false);
    // The panel opens on its main page again, as it does after closing.
    ShowMainPage();
    if (menuIcon) menuIcon->sprite = hamburgerSprite;
    PlaySubmitSound();
    FocusFirstControl(titleUI);
}

bool Menu::onTitle() const { return Shown(titleUI); }

void Menu::ShowMapOverlayIfSelected() { Show(mainUI, static_cast<bool>(ButtonLevel::selectedButton)); }

void Menu::SetMapNavigable(bool navigable) {
    for (ButtonLevel* level : engine::World::Current().FindObjectsOfType<ButtonLevel>())
        if (engine::Button* button = level->button()) button->navigable = navigable;
}

void Menu::PlayGame() {
    SetMapNavigable(true);
    Show(titleUI, false);
    ShowMapOverlayIfSelected();
    Show(menuButton, true);
    PlaySubmitSound();
    FocusFirstControl(menuButton);
}

void Menu::ToggleMenu() {
    if (Unlocker::unlocking) return;
    if (Shown(menu)) {
        ButtonBack();
        Show(menu, false);
        ShowMapOverlayIfSelected();
        SetMapNavigable(true);
        if (menuIcon) menuIcon->sprite = hamburgerSprite;
        FocusFirstControl(menuButton);
        return;
    }
    SetMapNavigable(false);
    Show(menu, true);
    Show(mainUI, false);
    if (levelCount) levelCount->text = SaveData::PuzzleCount();
    if (menuIcon) menuIcon->sprite = crossSprite;
    PlaySubmitSound();
    FocusFirstControl(menuMain);
}

void Menu::ShowMainPage() {
    Show(menuMain, true);
    Show(menuSettings, false);
    Show(menuDelete, false);
}

void Menu::ButtonBack() {
    ShowMainPage();
    PlaySubmitSound();
    FocusFirstControl(menuMain);
}

void Menu::ButtonDelete() {
    Show(menuMain, false);
    Show(menuDelete, true);
    PlaySubmitSound();
    FocusFirstControl(menuDelete);
}

void Menu::ButtonSettings() {
    Show(menuMain, false);
    Show(menuSettings, true);
    // Setting a slider runs its handler, which stores the value it shows.
    if (const std::optional<float> music = StoredVolume(PreferenceKeys::kVolumeMusic); music && musicSlider)
        musicSlider->SetValue(*music);
    if (const std::optional<float> fx = StoredVolume(PreferenceKeys::kVolumeFX); fx && fxSlider)
        fxSlider->SetValue(*fx);
    // Below the first language (a stored name we do not offer) there is
    // nothing to go down to either.
    if (languageIndex <= 0) SetInteractable(langDownButton, false);
    if (languageIndex == static_cast<int>(languages.size()) - 1) SetInteractable(langUpButton, false);
    PlaySubmitSound();
    FocusFirstControl(menuSettings);
}

void Menu::ButtonCredits() {
    PlaySubmitSound();
    engine::Scenes::Load(kCreditsScene);
}

void Menu::YesDeleteIt() {
    Unlocker::newlyUnlockedLevel.reset();
    SaveData::DeleteGame();
    PlaySubmitSound();
    engine::Scenes::Load(kBootScene);
}

void Menu::SetMusicVolume() { SetVolume(musicSlider, PreferenceKeys::kVolumeMusic); }

void Menu::SetFXVolume() { SetVolume(fxSlider, PreferenceKeys::kVolumeFX); }

void Menu::SetVolume(const engine::Ref<engine::Slider>& slider, const char* key) {
    if (!slider) return;
    float v = slider->value();
    PlayToggleSound();
    if (v == PreferenceKeys::kSliderLowest) v = PreferenceKeys::kSilencedVolume;
    // The mixer's parameters are named as the keys.
    mixer().SetFloat(key, v);
    engine::Preferences::SetFloat(key, v);
}

void Menu::LanguageUp() { ChangeLanguage(+1); }

void Menu::LanguageDown() { ChangeLanguage(-1); }

void Menu::ChangeLanguage(int step) {
    const int last = static_cast<int>(languages.size()) - 1;
    if (step > 0 ? languageIndex >= last : languageIndex <= 0) return;
    languageIndex += step;
    const std::string& name = languages[static_cast<size_t>(languageIndex)];
    TextManager::LoadLanguage(name);
    if (currentLanguage) currentLanguage->text = name;
    engine::Preferences::SetString(PreferenceKeys::kLanguage, name);
    PlayToggleSound();
    // Labels translate when shown, so show the page again.
    if (engine::GameObject* page = menuSettings.get()) {
        page->SetActive(false);
        page->SetActive(true);
    }
    // Each arrow can be pressed exactly when it has somewhere to go (from a
    // stored name outside the list, up lands on the first and down has none).
    SetInteractable(langDownButton, languageIndex > 0);
    SetInteractable(langUpButton, languageIndex < last);
    // An arrow that just went dead had the focus; the other one still works.
    const engine::Ref<engine::Button>& pressed = step > 0 ? langUpButton : langDownButton;
    const engine::Ref<engine::Button>& other = step > 0 ? langDownButton : langUpButton;
    if (engine::EventSystem* events = engine::EventSystem::current(); events && pressed && !pressed->interactable && other)
        events->SetSelectedGameObject(&other->gameObject());
}

void Menu::UpdateLevelImage() {
    ButtonLevel* selected = ButtonLevel::selectedButton.get();
    if (!selected || !levelImage) return;
    levelPanelOpen_ = true;
    const std::string& name = selected->gameObject().name;
    const std::shared_ptr<const engine::Picture> picture = LevelPicture(kPicturesFolder + name);
    if (picture)
        levelImage->sprite = engine::Sprite::Create(name, kPicturesFolder + name,
                                                    engine::Vec2(static_cast<float>(picture->width),
                                                                 static_cast<float>(picture->height)));
    levelImage->gameObject().SetActive(static_cast<bool>(picture));
    if (!picture && pictureMissing) pictureMissing(name);
    const std::optional<int> par = parOf ? parOf(name) : std::nullopt;
    const std::string best = BestMoves::PanelText(BestMoves::Best(name), par);
    if (engine::Text* label = levelBestText.get()) {
        label->text = best;
        ShowParent(label, !best.empty());
    }
    LayOutPicturePanel(static_cast<bool>(picture), !best.empty());
    ShowParent(levelImage.get(), picture || !best.empty());
}

void Menu::LayOutPicturePanel(bool picture, bool figures) {
    engine::Image* image = levelImage.get();
    engine::Transform* panel = image ? image->gameObject().transform().parent() : nullptr;
    auto* panelRect = panel ? panel->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!panelRect) return;
    const float height = kPanelMargin + (picture ? kPanelPictureHeight + kPanelMargin : 0) +
                         (figures ? kPanelBandHeight + kPanelMargin : 0);
    panelRect->sizeDelta.y = height;
    // The picture keeps its size at the panel's top; the band sits below it.
    if (auto* pictureRect = image->gameObject().GetComponent<engine::RectTransform>()) {
        pictureRect->sizeDelta.y = kPanelPictureHeight - height;
        pictureRect->anchoredPosition.y = height / 2 - kPanelMargin - kPanelPictureHeight / 2;
    }
    if (engine::RectTransform* deselect = deselectRect.get())
        deselect->anchoredPosition.y = kPanelBottom + height + kDeselectGap;
}

void Menu::HideLevelImage() {
    levelPanelOpen_ = false;
    ShowParent(levelImage.get(), false);
}

void Menu::LevelPictureArrived(const std::string& levelName) {
    const ButtonLevel* selected = ButtonLevel::selectedButton.get();
    if (levelPanelOpen_ && selected && selected->gameObject().name == levelName) UpdateLevelImage();
}

void Menu::ShowLoading(const std::string& levelName, const std::shared_ptr<engine::Sprite>& difficultyIcon) {
    if (loadingLevelName) {
        loadingLevelName->text = levelName;
        ShowParent(loadingLevelName.get(), true);
    }
    if (loadingDifficulty) loadingDifficulty->sprite = difficultyIcon;
}

void Menu::PlaySubmitSound() { PlayClick(submitSource); }

void Menu::PlayToggleSound() { PlayClick(toggleSource); }

engine::AudioMixer& Menu::mixer() const {
    return masterMixer ? *masterMixer : engine::World::Current().Get<engine::AudioSystem>().mixer();
}
