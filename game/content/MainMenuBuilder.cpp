#include "game/content/MainMenuBuilder.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Vec2.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/art/MenuPictures.h"
#include "game/art/SoundBank.h"
#include "game/content/UiBuilder.h"
#include "game/progress/PreferenceKeys.h"
#include "game/progress/StoredVolume.h"
#include "game/scenes/ButtonDeselect.h"
#include "game/scenes/Menu.h"
#include "game/scenes/MuteAudio.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using UiBuilder::Create;
using UiBuilder::FitWidth;
using UiBuilder::LabelObject;
using UiBuilder::MakeButton;
using UiBuilder::MakeSlider;
using UiBuilder::Panel;
using UiBuilder::Rect;
using UiBuilder::Stretch;

const Color kPanelColour(0.05f, 0.1f, 0.14f, 0.94f);
const Color kTitleBackdrop(0.04f, 0.12f, 0.18f, 0.82f);

// Press handlers reach the menu through a Ref, never a raw pointer.
template <class Handler>
auto OnMenu(Menu* menu, Handler handler) {
    return [ref = engine::Ref<Menu>(menu), handler] {
        if (Menu* m = ref.get()) (m->*handler)();
    };
}

engine::AudioSource* ClickSource(GameObject* parent, const char* name) {
    GameObject* go = Create(name, parent);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->clip = SoundBank::Current().select;
    source->outputGroup = "FX";
    return source;
}

engine::Slider* VolumeSlider(const char* name, GameObject* page, const char* label, float y, const char* key,
                             float fallback) {
    LabelObject(std::string(name) + "Label", page, label, 34, Vec2(220, 60), Vec2(-200, y));
    engine::Slider* slider = MakeSlider(name, page, PreferenceKeys::kSliderLowest, PreferenceKeys::kLoudestVolume, Vec2(300, 24), Vec2(90, y));
    // Shown where the stored value puts it; opening the page sets it again.
    slider->SetValueWithoutNotify(StoredVolume(key).value_or(fallback));
    return slider;
}

engine::RectTransform* Place(GameObject* go, Vec2 anchor, Vec2 size, Vec2 offset) {
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
    rect->sizeDelta = size;
    rect->anchoredPosition = offset;
    return rect;
}

engine::Text* Caption(GameObject* go, float size) {
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize = size;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    return text;
}

// A dark band behind light text, so names read over any part of the map.
engine::Image* Backing(GameObject* go, float alpha) {
    auto* image = go->AddComponent<engine::Image>();
    image->color = engine::Color(0.05f, 0.08f, 0.12f, alpha);
    image->raycastTarget = false;
    return image;
}

}  // namespace

engine::Text* MainMenuBuilder::Build(GameObject* mainUI, Menu* menu) {
    // The map overlay: shown while a level is selected.
    GameObject* overlay = Create("MapOverlay", mainUI);
    overlay->AddComponent<engine::RectTransform>()->Stretch();
    menu->mainUI = overlay;

    GameObject* band = Create("LevelNameBand", overlay);
    Place(band, Vec2(0.5f, 1.0f), Vec2(560, 76), Vec2(0, -18));
    FitWidth(band, 560);
    Backing(band, 0.55f);
    GameObject* label = Create(kLevelNameLabel, band);
    label->AddComponent<engine::RectTransform>()->Stretch();
    engine::Text* levelText = Caption(label, 44);
    FitWidth(label, 0);

    GameObject* picturePanel = Create("LevelPicture", overlay);
    Place(picturePanel, Vec2(1.0f, 0.0f), Vec2(330, Menu::kPanelPictureHeight + 2 * Menu::kPanelMargin),
          Vec2(-20, Menu::kPanelBottom));
    Backing(picturePanel, 0.7f);
    GameObject* picture = Create("LevelImage", picturePanel);
    auto* pictureRect = picture->AddComponent<engine::RectTransform>();
    pictureRect->Stretch();
    pictureRect->sizeDelta = Vec2(-2 * Menu::kPanelMargin, -2 * Menu::kPanelMargin);
    auto* image = picture->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    menu->levelImage = image;
    // The puzzle's fewest steps and par, on a band under the picture.
    GameObject* bestBand = Create("LevelBestBand", picturePanel);
    auto* bestRect = bestBand->AddComponent<engine::RectTransform>();
    bestRect->anchorMin = Vec2(0, 0);
    bestRect->anchorMax = Vec2(1, 0);
    bestRect->pivot = Vec2(0.5f, 0);
    bestRect->sizeDelta = Vec2(-2 * Menu::kPanelMargin, Menu::kPanelBandHeight);
    bestRect->anchoredPosition = Vec2(0, Menu::kPanelMargin);
    Backing(bestBand, 0.7f);
    GameObject* best = Create(kLevelBestLabel, bestBand);
    best->AddComponent<engine::RectTransform>()->Stretch();
    menu->levelBestText = Caption(best, 28);
    bestBand->SetActive(false);

    // The citizens' overlay; it gives way whenever a level is selected.
    GameObject* npc = Create("NpcUI", mainUI);
    npc->AddComponent<engine::RectTransform>()->Stretch();
    menu->npcUI = npc;

    // The loading panel covers the map (already faded out) while a puzzle loads.
    GameObject* loading = Create("LoadingPanel", mainUI);
    loading->AddComponent<engine::RectTransform>()->Stretch();
    Backing(loading, 1.0f);
    GameObject* name = Create("LoadingLevelName", loading);
    Place(name, Vec2(0.5f, 0.5f), Vec2(900, 100), Vec2(0, 40));
    menu->loadingLevelName = Caption(name, 64);
    FitWidth(name, 900, 40);
    GameObject* difficulty = Create("LoadingDifficulty", loading);
    Place(difficulty, Vec2(0.5f, 0.5f), Vec2(160, 40), Vec2(0, -40));
    auto* difficultyImage = difficulty->AddComponent<engine::Image>();
    difficultyImage->raycastTarget = false;
    menu->loadingDifficulty = difficultyImage;
    loading->SetActive(false);

    MenuPictures::Register();
    auto hamburger = engine::Sprite::Create(MenuPictures::kHamburger, MenuPictures::kHamburger, Vec2(64, 64));
    auto cross = engine::Sprite::Create(MenuPictures::kCross, MenuPictures::kCross, Vec2(64, 64));

    // Drops the selection: at the picture panel's top right corner.
    const float deselectY = Menu::kPanelBottom + Menu::kPanelPictureHeight + 2 * Menu::kPanelMargin + Menu::kDeselectGap;
    engine::Button* deselect = MakeButton("DeselectButton", overlay, "", Vec2(64, 64), Vec2(-20, deselectY), {});
    auto* deselectRect = deselect->gameObject().GetComponent<engine::RectTransform>();
    deselectRect->anchorMin = deselectRect->anchorMax = deselectRect->pivot = Vec2(1, 0);
    menu->deselectRect = deselectRect;
    auto* deselecter = deselect->gameObject().AddComponent<ButtonDeselect>();
    deselect->onClick.AddListener([ref = engine::Ref<ButtonDeselect>(deselecter)] {
        if (ButtonDeselect* d = ref.get()) d->DeselectButton();
    });
    GameObject* deselectIcon = Create("Icon", &deselect->gameObject());
    Rect(deselectIcon, Vec2(40, 40));
    Panel(deselectIcon, Color::white(), cross);

    // The menu button, top left, inside the safe margin.
    engine::Button* menuButton = MakeButton("MenuButton", mainUI, "", Vec2(80, 80), Vec2(24, -24), OnMenu(menu, &Menu::ToggleMenu));
    auto* menuButtonRect = menuButton->gameObject().GetComponent<engine::RectTransform>();
    menuButtonRect->anchorMin = menuButtonRect->anchorMax = menuButtonRect->pivot = Vec2(0, 1);
    GameObject* icon = Create("MenuIcon", &menuButton->gameObject());
    Rect(icon, Vec2(48, 48));
    engine::Image* menuIcon = Panel(icon, Color::white(), hamburger);

    // The menu panel and its three pages.
    GameObject* panel = Create("MenuPanel", mainUI);
    FitWidth(panel, 720);
    Rect(panel, Vec2(720, 560));
    Panel(panel, kPanelColour);

    GameObject* main = Create("MenuMain", panel);
    Stretch(main);
    FitWidth(LabelObject("Heading", main, "Menu", 52, Vec2(600, 70), Vec2(0, 220)), 600);
    LabelObject("SolvedLabel", main, "Puzzles solved", 32, Vec2(400, 50), Vec2(-90, 140));
    GameObject* count = LabelObject("LevelCount", main, "0 / 50", 36, Vec2(200, 50), Vec2(200, 140), false);
    MakeButton("SettingsButton", main, "Settings", Vec2(420, 70), Vec2(0, 50), OnMenu(menu, &Menu::ButtonSettings));
    MakeButton("CreditsButton", main, "Credits", Vec2(420, 70), Vec2(0, -40), OnMenu(menu, &Menu::ButtonCredits));
    engine::Button* mute = MakeButton("MuteButton", main, "Sound on/off", Vec2(420, 70), Vec2(0, -130), {});
    auto* muter = mute->gameObject().AddComponent<MuteAudio>();
    mute->onClick.AddListener([ref = engine::Ref<MuteAudio>(muter)] {
        if (MuteAudio* m = ref.get()) m->MuteUnmute();
    });
    MakeButton("DeleteButton", main, "Delete progress", Vec2(420, 70), Vec2(0, -220), OnMenu(menu, &Menu::ButtonDelete));

    GameObject* settings = Create("MenuSettings", panel);
    Stretch(settings);
    FitWidth(LabelObject("Heading", settings, "Settings", 52, Vec2(600, 70), Vec2(0, 220)), 600);
    engine::Slider* music = VolumeSlider("MusicSlider", settings, "Music", 120, PreferenceKeys::kVolumeMusic,
                                         PreferenceKeys::kVolumeMusicDefault);
    engine::Slider* fx = VolumeSlider("FxSlider", settings, "Effects", 30, PreferenceKeys::kVolumeFX, PreferenceKeys::kLoudestVolume);
    FitWidth(LabelObject("LanguageLabel", settings, "Language", 34, Vec2(600, 60), Vec2(0, -50)), 600);
    engine::Button* down = MakeButton("LanguageDown", settings, "<", Vec2(70, 70), Vec2(-210, -120), OnMenu(menu, &Menu::LanguageDown), false);
    GameObject* language = LabelObject("CurrentLanguage", settings, "", 36, Vec2(320, 70), Vec2(0, -120), false);
    engine::Button* up = MakeButton("LanguageUp", settings, ">", Vec2(70, 70), Vec2(210, -120), OnMenu(menu, &Menu::LanguageUp), false);
    MakeButton("BackButton", settings, "Back", Vec2(300, 70), Vec2(0, -220), OnMenu(menu, &Menu::ButtonBack));
    settings->SetActive(false);

    GameObject* erase = Create("MenuDelete", panel);
    Stretch(erase);
    FitWidth(LabelObject("Heading", erase, "Delete all progress?", 46, Vec2(680, 70), Vec2(0, 180)), 680);
    FitWidth(LabelObject("Warning", erase, "Every solved puzzle will be forgotten.", 30, Vec2(680, 60), Vec2(0, 90)), 680);
    // Back comes first, so a stray Enter does not delete.
    MakeButton("BackButton", erase, "Back", Vec2(300, 70), Vec2(0, -40), OnMenu(menu, &Menu::ButtonBack));
    MakeButton("YesDeleteButton", erase, "Delete", Vec2(300, 70), Vec2(0, -140), OnMenu(menu, &Menu::YesDeleteIt));
    erase->SetActive(false);
    panel->SetActive(false);

    // The title screen, over everything else of the menu.
    GameObject* title = Create("TitleUI", mainUI);
    Stretch(title);
    Panel(title, kTitleBackdrop)->raycastTarget = true;  // the map waits under it
    FitWidth(LabelObject("GameName", title, "Sluice", 140, Vec2(1200, 200), Vec2(0, 120), false), 1200, 40);
    FitWidth(LabelObject("Tagline", title, "A puzzle game about water and pipes", 36, Vec2(1200, 60), Vec2(0, 10)), 1200, 40);
    MakeButton("PlayButton", title, "Play", Vec2(320, 90), Vec2(0, -150), OnMenu(menu, &Menu::PlayGame));
    title->SetActive(false);

    menu->titleUI = title;
    menu->menuButton = &menuButton->gameObject();
    menu->menu = panel;
    menu->menuMain = main;
    menu->menuSettings = settings;
    menu->menuDelete = erase;
    menu->levelCount = count->GetComponent<engine::Text>();
    menu->musicSlider = music;
    menu->fxSlider = fx;
    menu->currentLanguage = language->GetComponent<engine::Text>();
    menu->langDownButton = down;
    menu->langUpButton = up;
    menu->submitSource = ClickSource(mainUI, "SubmitSound");
    menu->toggleSource = ClickSource(mainUI, "ToggleSound");
    menu->menuIcon = menuIcon;
    menu->hamburgerSprite = hamburger;
    menu->crossSprite = cross;
    return levelText;
}
