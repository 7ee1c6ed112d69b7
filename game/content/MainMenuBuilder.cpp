#include "game/content/MainMenuBuilder.h"

#include "engine/core/Vec2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/Menu.h"

namespace {

using engine::GameObject;
using engine::Vec2;

GameObject* Create(const char* name, GameObject* parent) { return GameObject::Create(name, &parent->transform()); }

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
    Backing(band, 0.55f);
    GameObject* label = Create(kLevelNameLabel, band);
    label->AddComponent<engine::RectTransform>()->Stretch();
    engine::Text* levelText = Caption(label, 44);

    GameObject* picturePanel = Create("LevelPicture", overlay);
    Place(picturePanel, Vec2(1.0f, 0.0f), Vec2(330, 200), Vec2(-20, 20));
    Backing(picturePanel, 0.7f);
    GameObject* picture = Create("LevelImage", picturePanel);
    auto* pictureRect = picture->AddComponent<engine::RectTransform>();
    pictureRect->Stretch();
    pictureRect->sizeDelta = Vec2(-12, -12);
    auto* image = picture->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    menu->levelImage = image;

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
    GameObject* difficulty = Create("LoadingDifficulty", loading);
    Place(difficulty, Vec2(0.5f, 0.5f), Vec2(160, 40), Vec2(0, -40));
    auto* difficultyImage = difficulty->AddComponent<engine::Image>();
    difficultyImage->raycastTarget = false;
    menu->loadingDifficulty = difficultyImage;
    loading->SetActive(false);

    return levelText;
}
