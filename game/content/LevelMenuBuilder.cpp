#include "game/content/LevelMenuBuilder.h"

#include "engine/core/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/MapPictures.h"
#include "game/localisation/StringLocalizer.h"
#include "game/scenes/ButtonMenu.h"

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr engine::Color kPanel(0.08f, 0.12f, 0.18f, 0.94f);
constexpr engine::Color kButton(0.2f, 0.36f, 0.5f, 0.95f);

GameObject* Create(const char* name, GameObject* parent) { return GameObject::Create(name, &parent->transform()); }

engine::RectTransform* Place(GameObject* go, Vec2 anchor, Vec2 size, Vec2 offset) {
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
    rect->sizeDelta = size;
    rect->anchoredPosition = offset;
    return rect;
}

engine::Text* Caption(GameObject* go, const char* text, float size, bool localise) {
    auto* label = go->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    if (localise) go->AddComponent<StringLocalizer>();
    return label;
}

}  // namespace

ButtonMenu* LevelMenuBuilder::Build(GameObject* levelCanvas) {
    MapPictures::Register();
    const auto hamburger = engine::Sprite::Create(MapPictures::kHamburger, MapPictures::kHamburger, Vec2(64, 64));
    const auto cross = engine::Sprite::Create(MapPictures::kCross, MapPictures::kCross, Vec2(64, 64));

    // The panel first, so the button stays on top of it.
    GameObject* panel = Create("InLevelMenu", levelCanvas);
    Place(panel, Vec2(0.5f, 0.5f), Vec2(560, 300), Vec2(0, 0));
    panel->AddComponent<engine::Image>()->color = kPanel;
    GameObject* name = Create(kLevelName, panel);
    Place(name, Vec2(0.5f, 1.0f), Vec2(520, 90), Vec2(0, -30));
    engine::Text* levelName = Caption(name, "", 52, false);

    GameObject* back = Create(kBackButton, panel);
    Place(back, Vec2(0.5f, 0.0f), Vec2(360, 90), Vec2(0, 40));
    back->AddComponent<engine::Image>()->color = kButton;
    auto* backButton = back->AddComponent<engine::Button>();
    backButton->navigable = false;
    GameObject* backLabel = Create("Label", back);
    backLabel->AddComponent<engine::RectTransform>()->Stretch();
    Caption(backLabel, "Back to map", 36, true);
    panel->SetActive(false);

    GameObject* go = Create(kMenuButton, levelCanvas);
    // In the bottom-left corner, which a centred board leaves free.
    Place(go, Vec2(0.0f, 0.0f), Vec2(80, 80), Vec2(24, 24));
    go->AddComponent<engine::Image>()->color = kButton;
    auto* button = go->AddComponent<engine::Button>();
    button->navigable = false;
    GameObject* iconObject = Create("Icon", go);
    auto* iconRect = iconObject->AddComponent<engine::RectTransform>();
    iconRect->Stretch();
    iconRect->sizeDelta = Vec2(-24, -24);
    auto* icon = iconObject->AddComponent<engine::Image>();
    icon->sprite = hamburger;
    icon->raycastTarget = false;

    auto* menu = go->AddComponent<ButtonMenu>();
    menu->menuContents = panel;
    menu->levelNameText = levelName;
    menu->menuIcon = icon;
    menu->hamburgerSprite = hamburger;
    menu->crossSprite = cross;
    const engine::Ref<ButtonMenu> ref(menu);
    button->onClick.AddListener([ref] {
        if (ButtonMenu* m = ref.get()) m->ToggleMenu();
    });
    backButton->onClick.AddListener([ref] {
        if (ButtonMenu* m = ref.get()) m->BackToMap();
    });
    return menu;
}
