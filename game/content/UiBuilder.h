#pragma once
// Small pieces the scene builders make user interfaces from: objects, the
// main camera, canvases laid out for 1280 x 720, labels that translate,
// plain and picture panels, buttons and sliders. All run inside a scene
// build. Sizes and positions are canvas units.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
struct Sprite;
}  // namespace engine

class Fading;

namespace UiBuilder {

inline constexpr const char* kBlack = "ui/black.png";

engine::GameObject* Create(std::string name, engine::GameObject* parent = nullptr);
// "Main Camera", tagged so, black behind everything.
engine::Camera* MainCamera();
// A fader over everything on "Main Camera"'s object, its cover on a canvas of its own.
Fading* AddFader(engine::Camera* camera);
engine::GameObject* UiCanvas(std::string name, int sortingOrder);
// The event system (touch and keyboard/pad navigation) with a UIFocus.
engine::GameObject* EventSystem();
engine::RectTransform* Rect(engine::GameObject* go, engine::Vec2 size, engine::Vec2 position = {0, 0});
engine::RectTransform* Stretch(engine::GameObject* go);
// A label that does not catch touches; `translated` adds a StringLocalizer,
// so the authored English is shown in the player's language.
engine::Text* Label(engine::GameObject* go, std::string text, float fontSize, bool translated = true);
engine::GameObject* LabelObject(std::string name, engine::GameObject* parent, std::string text, float fontSize,
                                engine::Vec2 size, engine::Vec2 position, bool translated = true);
// Keeps `go` at most maxWidth wide (0: as it is) and inside its parent less
// `margin` either side; a label on it shrinks to fit.
engine::GameObject* FitWidth(engine::GameObject* go, float maxWidth, float margin = 20);
// A plain rectangle of a colour (or a picture) that catches no touches.
engine::Image* Panel(engine::GameObject* go, engine::Color color, std::shared_ptr<engine::Sprite> sprite = nullptr);
// A button with a label (none when `text` is empty; translated unless told
// otherwise) running `onClick`.
engine::Button* MakeButton(std::string name, engine::GameObject* parent, std::string text, engine::Vec2 size,
                           engine::Vec2 position, std::function<void()> onClick, bool translated = true);
// A slider from minValue to maxValue with a fill and a handle.
engine::Slider* MakeSlider(std::string name, engine::GameObject* parent, float minValue, float maxValue,
                           engine::Vec2 size, engine::Vec2 position);

}  // namespace UiBuilder
