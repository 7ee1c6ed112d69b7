#include "engine/ui/RectTransform.h"

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Stretch() {
    anchorMin = Vec2::zero();
    anchorMax = Vec2::one();
    anchoredPosition = Vec2::zero();
    sizeDelta = Vec2::zero();
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

RectTransform::Frame RectTransform::Resolve() const {
    const GameObject& go = gameObject();
    const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    if (auto* canvas = go.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        float s = canvas->pixelScale();
        return {Vec2::zero(), {s, s}, Rect(0, 0, width / s, height / s)};
    }
    Frame parent;
    Transform* p = transform().parent();
    if (auto* parentRect = p ? p->gameObject().GetComponent<RectTransform>() : nullptr)
        parent = parentRect->Resolve();
    else
        parent = {Vec2::zero(), {1, 1}, Rect(0, 0, width, height)};

    const Rect& pr = parent.local;
    Vec2 aMin = pr.min() + Vec2::Scale(pr.size(), anchorMin);
    Vec2 aMax = pr.min() + Vec2::Scale(pr.size(), anchorMax);
    Vec2 size = (aMax - aMin) + sizeDelta;
    Vec2 pivotAt = aMin + Vec2::Scale(aMax - aMin, pivot) + anchoredPosition;
    Vec2 scale(transform().localScale().x, transform().localScale().y);

    Frame f;
    f.origin = parent.origin + Vec2::Scale(parent.scale, pivotAt);
    f.scale = Vec2::Scale(parent.scale, scale);
    f.local = Rect(-size.x * pivot.x, -size.y * pivot.y, size.x, size.y);
    return f;
}

Rect RectTransform::rect() const { return Resolve().local; }

Rect RectTransform::ScreenRect() const {
    Frame f = Resolve();
    Vec2 a = f.origin + Vec2::Scale(f.scale, f.local.min());
    Vec2 b = f.origin + Vec2::Scale(f.scale, f.local.max());
    return Rect::MinMax(Vec2::Min(a, b), Vec2::Max(a, b));
}

}  // namespace engine
