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

// Every graphic under each root canvas, in hierarchy order, kept while no
// component comes or goes and no parent or sibling order changes; what is
// active and enabled is asked each frame.
class CanvasRegistry : public Subsystem {
public:
    struct Root {
        Canvas* canvas;
        std::vector<Graphic*> graphics;
    };
    const std::vector<Root>& roots() {
        const World& world = World::Current();
        if (componentsVersion_ != world.componentsVersion() || hierarchyVersion_ != Transform::hierarchyVersion()) {
            roots_.clear();
            for (Canvas* c : world.FindObjectsOfType<Canvas>(true))
                if (c->isRootCanvas()) {
                    roots_.push_back({c, {}});
                    Collect(c->gameObject(), roots_.back().graphics);
                }
            componentsVersion_ = world.componentsVersion();
            hierarchyVersion_ = Transform::hierarchyVersion();
        }
        return roots_;
    }

private:
    static void Collect(const GameObject& go, std::vector<Graphic*>& out) {
        for (Graphic* g : go.GetComponents<Graphic>()) out.push_back(g);
        for (Transform* child : go.transform().children()) Collect(child->gameObject(), out);
    }

    std::vector<Root> roots_;
    uint64_t componentsVersion_ = 0;
    uint64_t hierarchyVersion_ = 0;
};

}  // namespace

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() {
    std::vector<const CanvasRegistry::Root*> roots;
    for (const CanvasRegistry::Root& root : World::Current().Get<CanvasRegistry>().roots()) {
        const Canvas& c = *root.canvas;
        if (c.enabled() && !c.pendingDestroy() && !c.gameObject().pendingDestroy() && c.gameObject().activeInHierarchy())
            roots.push_back(&root);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const CanvasRegistry::Root* a, const CanvasRegistry::Root* b) {
        return a->canvas->sortingOrder < b->canvas->sortingOrder;
    });
    std::vector<Graphic*> out;
    for (const CanvasRegistry::Root* root : roots)
        for (Graphic* g : root->graphics)
            if (g->enabled() && !g->pendingDestroy() && g->gameObject().activeInHierarchy()) out.push_back(g);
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
