#include "game/content/UiBuilder.h"

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/localisation/StringLocalizer.h"
#include "game/stage/Fading.h"
#include "game/scenes/FitToWidth.h"
#include "game/scenes/UIFocus.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace UiBuilder {

namespace {
const Color kButtonColour(0.16f, 0.36f, 0.45f, 0.95f);
const Color kTrackColour(0.1f, 0.15f, 0.2f, 0.9f);
const Color kFillColour(0.35f, 0.7f, 0.85f, 1.0f);
}  // namespace

GameObject* Create(std::string name, GameObject* parent) {
    return GameObject::Create(std::move(name), parent ? &parent->transform() : nullptr);
}

engine::Camera* MainCamera() {
    GameObject* go = Create("Main Camera");
    go->tag = "MainCamera";
    auto* camera = go->AddComponent<engine::Camera>();
    camera->backgroundColor = Color(0, 0, 0, 1);
    return camera;
}

Fading* AddFader(engine::Camera* camera) {
    GameObject* canvas = UiCanvas("FadeCanvas", 1000);
    GameObject* cover = Create("FadeImage", canvas);
    Stretch(cover);
    auto* image = cover->AddComponent<engine::Image>();
    image->sprite = engine::Sprite::Create("Fade", kBlack);
    image->raycastTarget = false;
    auto* fader = camera->gameObject().AddComponent<Fading>();
    fader->fadeImage = image;
    return fader;
}

GameObject* UiCanvas(std::string name, int sortingOrder) {
    GameObject* go = Create(std::move(name));
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->referenceResolution = Vec2(1280, 720);
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = sortingOrder;
    return go;
}

GameObject* EventSystem() {
    GameObject* go = Create("EventSystem");
    go->AddComponent<engine::EventSystem>();
    go->AddComponent<UIFocus>();
    return go;
}

engine::RectTransform* Rect(GameObject* go, Vec2 size, Vec2 position) {
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->sizeDelta = size;
    rect->anchoredPosition = position;
    return rect;
}

engine::RectTransform* Stretch(GameObject* go) {
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->Stretch();
    return rect;
}

engine::Text* Label(GameObject* go, std::string text, float fontSize, bool translated) {
    auto* label = go->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    if (translated) go->AddComponent<StringLocalizer>();
    return label;
}

GameObject* LabelObject(std::string name, GameObject* parent, std::string text, float fontSize, Vec2 size,
                        Vec2 position, bool translated) {
    GameObject* go = Create(std::move(name), parent);
    Rect(go, size, position);
    Label(go, std::move(text), fontSize, translated);
    return go;
}

GameObject* FitWidth(GameObject* go, float maxWidth, float margin) {
    auto* fit = go->AddComponent<FitToWidth>();
    fit->maxWidth = maxWidth;
    fit->margin = margin;
    return go;
}

engine::Image* Panel(GameObject* go, Color color, std::shared_ptr<engine::Sprite> sprite) {
    auto* image = go->AddComponent<engine::Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    image->raycastTarget = false;
    return image;
}

engine::Button* MakeButton(std::string name, GameObject* parent, std::string text, Vec2 size, Vec2 position,
                           std::function<void()> onClick, bool translated) {
    GameObject* go = Create(std::move(name), parent);
    Rect(go, size, position);
    auto* image = go->AddComponent<engine::Image>();
    image->color = kButtonColour;
    auto* button = go->AddComponent<engine::Button>();
    button->onClick.AddListener(std::move(onClick));
    if (!text.empty()) {
        GameObject* label = Create("Label", go);
        Stretch(label);
        Label(label, std::move(text), size.y * 0.45f, translated);
    }
    return button;
}

engine::Slider* MakeSlider(std::string name, GameObject* parent, float minValue, float maxValue, Vec2 size,
                           Vec2 position) {
    GameObject* go = Create(std::move(name), parent);
    Rect(go, size, position);
    auto* track = go->AddComponent<engine::Image>();
    track->color = kTrackColour;

    GameObject* fill = Create("Fill", go);
    auto* fillRect = Stretch(fill);
    Panel(fill, kFillColour);

    GameObject* handle = Create("Handle", go);
    auto* handleRect = Rect(handle, Vec2(size.y * 0.8f, size.y * 1.4f));
    // The handle takes touches too: at either end it stands past the track.
    Panel(handle, Color(0.95f, 0.95f, 0.9f, 1))->raycastTarget = true;

    auto* slider = go->AddComponent<engine::Slider>();
    slider->minValue = minValue;
    slider->maxValue = maxValue;
    slider->fillRect = fillRect;
    slider->handleRect = handleRect;
    return slider;
}

}  // namespace UiBuilder
