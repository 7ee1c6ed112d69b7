#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/WorldReset.h"

namespace engine {

namespace {
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = 96.0f;
    bool hasSafeArea = false;
    Rect safeArea;
    bool fullScreen = false;
};
thread_local ScreenState state;
WorldResetHook resetScreen([] { state = ScreenState(); }, [] {
    static thread_local ScreenState aside;
    std::swap(state, aside);
});
}  // namespace

int Screen::width() { return state.width; }
int Screen::height() { return state.height; }
float Screen::dpi() { return state.dpi; }
bool Screen::fullScreen() { return state.fullScreen; }

Rect Screen::safeArea() {
    Rect full(0, 0, static_cast<float>(state.width), static_cast<float>(state.height));
    if (!state.hasSafeArea) return full;
    // Clip again on read: the screen may have shrunk since the area was set.
    Vec2 lo = Vec2::Max(state.safeArea.min(), full.min());
    Vec2 hi = Vec2::Min(state.safeArea.max(), full.max());
    if (hi.x <= lo.x || hi.y <= lo.y) return full;
    return Rect::MinMax(lo, hi);
}

void Screen::SetSize(int width, int height) {
    state.width = std::max(1, width);
    state.height = std::max(1, height);
}

void Screen::SetDpi(float dpi) { state.dpi = dpi > 0 ? dpi : 96.0f; }

void Screen::SetSafeArea(Rect area) {
    state.hasSafeArea = area.width > 0 && area.height > 0;
    state.safeArea = area;
}

void Screen::SetFullScreen(bool fullScreen) { state.fullScreen = fullScreen; }

}  // namespace engine
