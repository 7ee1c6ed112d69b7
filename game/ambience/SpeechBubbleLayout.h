#pragma once
// Lays the citizens' speech bubble out for the screen it is on: as wide as
// it was drawn (900 canvas units) where there is room, else the width of the
// safe area less a margin, with a smaller portrait and next button, moved
// below the corner's menu button it would cover, and as tall as the wrapped
// page needs. So a phone held upright shows every page whole.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class SpeechBubbleLayout : public engine::Component {
public:
    static constexpr float kWidth = 900, kHeight = 220, kTop = 18, kMargin = 12;
    // Room the menu button in the top-left corner takes on a narrow screen.
    static constexpr float kCornerButton = 96;

    engine::Ref<engine::RectTransform> portrait, text, next;

    // Laid out as it is shown too, so that the first page is wrapped to the right width.
    void OnEnable() override { Update(); }
    void Update() override;

    // The portrait's and the next button's room beside the text, for a bubble `width` wide.
    static float TextInset(float width);
};
