#include "game/content/MenuBuilder.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/content/MenuPictures.h"
#include "game/content/SoundBank.h"
#include "game/content/UiBuilder.h"
#include "game/progress/PreferenceKeys.h"
#include "game/scenes/ButtonDeselect.h"
#include "game/scenes/Menu.h"
#include "game/scenes/MuteAudio.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace UiBuilder;

namespace {

const Color kPanelColour(0.05f, 0.1f, 0.14f, 0.94f);
const Color kTitleBackdrop(0.04f, 0.12f, 0.18f, 0.82f);
const Color kPictureFrame(0.95f, 0.93f, 0.85f, 1.0f);
constexpr float kVolumeTop = 0.0f;  // decibels at the sliders' right end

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
    engine::Slider* slider = MakeSlider(name, page, PreferenceKeys::kSliderLowest, kVolumeTop, Vec2(300, 24), Vec2(90, y));
    // Shown where the stored value puts it; opening the page sets it again.
    slider->SetValueWithoutNotify(engine::Preferences::GetFloat(key, fallback));
    return slider;
}

}  // namespace

Menu* MenuBuilder::Build(GameObject* mainUI) {
    MenuPictures::Register();
    if (!mainUI->GetComponent<engine::Canvas>()) {
        auto* canvas = mainUI->AddComponent<engine::Canvas>();
        canvas->referenceResolution = Vec2(1280, 720);
        canvas->matchWidthOrHeight = 0.5f;
        canvas->sortingOrder = 100;
    }
    if (!mainUI->GetComponent<engine::RectTransform>()) Stretch(mainUI);
    if (engine::World::Current().FindObjectsOfType<engine::EventSystem>(true).empty()) UiBuilder::EventSystem();

    auto* menu = mainUI->AddComponent<Menu>();
    auto hamburger = engine::Sprite::Create(MenuPictures::kHamburger, MenuPictures::kHamburger, Vec2(64, 64));
    auto cross = engine::Sprite::Create(MenuPictures::kCross, MenuPictures::kCross, Vec2(64, 64));

    // The citizens' overlay; they put their speech here.
    GameObject* npc = Create("NpcUI", mainUI);
    Stretch(npc);

    // The map overlay for a selected level: its picture, the loading panel
    // and a way to drop the selection.
    GameObject* map = Create("MapUI", mainUI);
    Stretch(map);
    GameObject* frame = Create("LevelPicture", map);
    auto* frameRect = Rect(frame, Vec2(436, 316), Vec2(-20, 20));
    frameRect->anchorMin = frameRect->anchorMax = frameRect->pivot = Vec2(1, 0);
    Panel(frame, kPictureFrame);
    GameObject* picture = Create("LevelImage", frame);
    Rect(picture, Vec2(420, 300));
    engine::Image* levelImage = Panel(picture, Color::white());
    levelImage->preserveAspect = true;

    GameObject* loading = Create("LoadingPanel", map);
    Rect(loading, Vec2(520, 120), Vec2(0, 0));
    Panel(loading, kPanelColour);
    GameObject* loadingName = LabelObject("LoadingLevelName", loading, "", 40, Vec2(400, 80), Vec2(-40, 0), false);
    GameObject* difficulty = Create("LoadingDifficulty", loading);
    Rect(difficulty, Vec2(64, 64), Vec2(210, 0));
    engine::Image* difficultyImage = Panel(difficulty, Color::white());
    difficultyImage->preserveAspect = true;
    loading->SetActive(false);

    engine::Button* deselect = MakeButton("DeselectButton", map, "", Vec2(64, 64), Vec2(-20, 356), {});
    auto* deselectRect = deselect->gameObject().GetComponent<engine::RectTransform>();
    deselectRect->anchorMin = deselectRect->anchorMax = deselectRect->pivot = Vec2(1, 0);
    auto* deselecter = deselect->gameObject().AddComponent<ButtonDeselect>();
    deselect->onClick.AddListener([ref = engine::Ref<ButtonDeselect>(deselecter)] {
        if (ButtonDeselect* d = ref.get()) d->DeselectButton();
    });
    GameObject* deselectIcon = Create("Icon", &deselect->gameObject());
    Rect(deselectIcon, Vec2(40, 40));
    Panel(deselectIcon, Color::white(), cross);
    map->SetActive(false);

    // The menu button, top left, inside the safe margin.
    engine::Button* menuButton = MakeButton("MenuButton", mainUI, "", Vec2(80, 80), Vec2(24, -24), OnMenu(menu, &Menu::ToggleMenu));
    auto* menuButtonRect = menuButton->gameObject().GetComponent<engine::RectTransform>();
    menuButtonRect->anchorMin = menuButtonRect->anchorMax = menuButtonRect->pivot = Vec2(0, 1);
    GameObject* icon = Create("MenuIcon", &menuButton->gameObject());
    Rect(icon, Vec2(48, 48));
    engine::Image* menuIcon = Panel(icon, Color::white(), hamburger);

    // The menu panel and its three pages.
    GameObject* panel = Create("MenuPanel", mainUI);
    Rect(panel, Vec2(720, 560));
    Panel(panel, kPanelColour);

    GameObject* main = Create("MenuMain", panel);
    Stretch(main);
    LabelObject("Heading", main, "Menu", 52, Vec2(600, 70), Vec2(0, 220));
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
    LabelObject("Heading", settings, "Settings", 52, Vec2(600, 70), Vec2(0, 220));
    engine::Slider* music = VolumeSlider("MusicSlider", settings, "Music", 120, PreferenceKeys::kVolumeMusic,
                                         PreferenceKeys::kVolumeMusicDefault);
    engine::Slider* fx = VolumeSlider("FxSlider", settings, "Effects", 30, PreferenceKeys::kVolumeFX, kVolumeTop);
    LabelObject("LanguageLabel", settings, "Language", 34, Vec2(600, 60), Vec2(0, -50));
    engine::Button* down = MakeButton("LanguageDown", settings, "<", Vec2(70, 70), Vec2(-210, -120), OnMenu(menu, &Menu::LanguageDown), false);
    GameObject* language = LabelObject("CurrentLanguage", settings, "", 36, Vec2(320, 70), Vec2(0, -120), false);
    engine::Button* up = MakeButton("LanguageUp", settings, ">", Vec2(70, 70), Vec2(210, -120), OnMenu(menu, &Menu::LanguageUp), false);
    MakeButton("BackButton", settings, "Back", Vec2(300, 70), Vec2(0, -220), OnMenu(menu, &Menu::ButtonBack));
    settings->SetActive(false);

    GameObject* erase = Create("MenuDelete", panel);
    Stretch(erase);
    LabelObject("Heading", erase, "Delete all progress?", 46, Vec2(680, 70), Vec2(0, 180));
    LabelObject("Warning", erase, "Every solved puzzle will be forgotten.", 30, Vec2(680, 60), Vec2(0, 90));
    // Back comes first, so a stray Enter does not delete.
    MakeButton("BackButton", erase, "Back", Vec2(300, 70), Vec2(0, -40), OnMenu(menu, &Menu::ButtonBack));
    MakeButton("YesDeleteButton", erase, "Delete", Vec2(300, 70), Vec2(0, -140), OnMenu(menu, &Menu::YesDeleteIt));
    erase->SetActive(false);
    panel->SetActive(false);

    // The title screen, over everything else of the menu.
    GameObject* title = Create("TitleUI", mainUI);
    Stretch(title);
    Panel(title, kTitleBackdrop)->raycastTarget = true;  // the map waits under it
    LabelObject("GameName", title, "Sluice", 140, Vec2(1200, 200), Vec2(0, 120), false);
    LabelObject("Tagline", title, "A puzzle game about water and pipes", 36, Vec2(1200, 60), Vec2(0, 10));
    MakeButton("PlayButton", title, "Play", Vec2(320, 90), Vec2(0, -150), OnMenu(menu, &Menu::PlayGame));
    title->SetActive(false);

    menu->titleUI = title;
    menu->mainUI = map;
    menu->npcUI = npc;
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
    menu->loadingLevelName = loadingName->GetComponent<engine::Text>();
    menu->loadingDifficulty = difficultyImage;
    menu->levelImage = levelImage;
    menu->menuIcon = menuIcon;
    menu->hamburgerSprite = hamburger;
    menu->crossSprite = cross;
    return menu;
}
