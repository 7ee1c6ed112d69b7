#pragma once
// One flat piece of the screen-space user interface, in drawing order, as
// the UI layer hands it to the render device: everything is resolved
// (screen rectangle, colour with every group's alpha applied).
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Rect.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

struct UIDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    Rect rect;  // pixels from the bottom-left of the screen
    Color color = Color::white();
    // Image: the picture (null: a plain rectangle of `color`) and how much of
    // it shows, from the left.
    std::shared_ptr<Sprite> sprite;
    float fillAmount = 1.0f;
    // Text, UTF-8; fontSize in pixels.
    std::string text;
    std::string font;
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace engine
