#include "game/scenes/FitToWidth.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void FitToWidth::Shrink(engine::Text& label, float size) {
    label.fontSize = size;
    const engine::RectTransform* rect = label.rectTransform();
    const float room = rect ? rect->rect().width * 0.85f : 0;
    const float wide = label.preferredWidth();
    if (room > 0 && wide > room) label.fontSize = size * room / wide;
}

void FitToWidth::Awake() {
    if (auto* label = gameObject().GetComponent<engine::Text>()) fontSize_ = label->fontSize;
}

void FitToWidth::Update() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    engine::Transform* parent = transform().parent();
    auto* parentRect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (rect && parentRect && maxWidth > 0)
        rect->sizeDelta.x = std::max(0.0f, std::min(maxWidth, parentRect->rect().width - 2 * margin));
    if (auto* label = gameObject().GetComponent<engine::Text>(); label && fontSize_ > 0) Shrink(*label, fontSize_);
}
