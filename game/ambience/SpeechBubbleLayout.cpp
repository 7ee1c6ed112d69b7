#include "game/ambience/SpeechBubbleLayout.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

bool Narrow(float width) { return width < SpeechBubbleLayout::kWidth; }
float Portrait(float width) { return Narrow(width) ? 96 : 150; }
float Next(float width) { return Narrow(width) ? 84 : 110; }

}  // namespace

float SpeechBubbleLayout::TextInset(float width) {
    // Portrait 36 in from the left with 14 after it; next button 30 in from the right.
    return 36 + Portrait(width) + 14 + 30 + Next(width) + (Narrow(width) ? 10 : 0);
}

void SpeechBubbleLayout::Update() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    engine::Transform* parent = transform().parent();
    auto* parentRect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !parentRect) return;
    const float width = std::max(0.0f, std::min(kWidth, parentRect->rect().width - 2 * kMargin));
    const bool narrow = Narrow(width);
    if (engine::RectTransform* head = portrait.get()) head->sizeDelta = engine::Vec2(Portrait(width), Portrait(width));
    if (engine::RectTransform* button = next.get()) button->sizeDelta = engine::Vec2(Next(width), Next(width));
    float height = kHeight;
    if (engine::RectTransform* label = text.get()) {
        label->sizeDelta.x = -TextInset(width);
        label->anchoredPosition.x = (36 + Portrait(width) + 14 - 30 - Next(width)) / 2;
        if (auto* words = label->gameObject().GetComponent<engine::Text>())
            height = std::max(height, words->preferredHeight() + 48);
    }
    rect->sizeDelta = engine::Vec2(width, height);
    rect->anchoredPosition = engine::Vec2(0, -(kTop + (narrow ? kCornerButton : 0)));
}
