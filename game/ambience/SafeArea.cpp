#include "game/ambience/SafeArea.h"

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

void SafeArea::Awake() {
    Panel = GetComponent<engine::RectTransform>();
    engine::RectTransform* panel = Panel.get();
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (!panel || w <= 0 || h <= 0) return;
    const engine::Rect area = engine::Screen::safeArea();
    panel->anchorMin = engine::Vec2(area.xMin() / w, area.yMin() / h);
    panel->anchorMax = engine::Vec2(area.xMax() / w, area.yMax() / h);
}
