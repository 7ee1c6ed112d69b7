#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Canvas::Awake() { World::Current().Get<RenderSystem>().SetOverlayBuilder(&Canvas::BuildDrawList); }

float Canvas::pixelScale() const {
    if (referenceResolution.x > 0 && referenceResolution.y > 0) {
        float w = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
        float h = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
        return std::exp2(w + (h - w) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
    }
    return scaleFactor > 0 ? scaleFactor : 1.0f;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

namespace {
void Collect(const GameObject& go, std::vector<Graphic*>& out) {
    if (!go.activeInHierarchy()) return;
    for (Graphic* g : go.GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (Transform* child : go.transform().children()) Collect(child->gameObject(), out);
}
}  // namespace

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* c : World::Current().FindObjectsOfType<Canvas>())
        if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Graphic*> out;
    for (Canvas* c : roots) Collect(c->gameObject(), out);
    return out;
}

void Canvas::BuildDrawList(std::vector<UIDrawItem>& out) {
    for (Graphic* g : GraphicsInDrawOrder()) {
        float alpha = CanvasGroup::EffectiveAlpha(g->gameObject());
        if (alpha <= 0) continue;
        g->AppendDrawItems(out, alpha);
    }
}

}  // namespace engine
