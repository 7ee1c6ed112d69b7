#include "engine/platform/web/WebInput.h"

#include <algorithm>
#include <utility>

#include "engine/input/InputSystem.h"

namespace engine {

namespace {

// The standard mapping's button order.
enum PadButton {
    kPadA = 0, kPadB = 1, kPadX = 2, kPadY = 3, kPadLeftBumper = 4, kPadRightBumper = 5,
    kPadBack = 8, kPadStart = 9, kPadUp = 12, kPadDown = 13, kPadLeft = 14, kPadRight = 15,
};

}  // namespace

KeyCode WebInput::KeyFromCode(std::string_view code) {
    auto offset = [](KeyCode first, char c, char base) {
        return static_cast<KeyCode>(static_cast<int>(first) + (c - base));
    };
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return offset(KeyCode::A, code[3], 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return offset(KeyCode::Alpha0, code[5], '0');
    if ((code.size() == 2 || code.size() == 3) && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') return KeyCode::None;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
        return KeyCode::None;
    }
    static constexpr std::pair<std::string_view, KeyCode> kNamed[] = {
        {"Escape", KeyCode::Escape},           {"Enter", KeyCode::Return},
        {"NumpadEnter", KeyCode::KeypadEnter}, {"Space", KeyCode::Space},
        {"Backspace", KeyCode::Backspace},     {"Tab", KeyCode::Tab},
        {"ArrowUp", KeyCode::UpArrow},         {"ArrowDown", KeyCode::DownArrow},
        {"ArrowLeft", KeyCode::LeftArrow},     {"ArrowRight", KeyCode::RightArrow},
        {"ShiftLeft", KeyCode::LeftShift},     {"ShiftRight", KeyCode::RightShift},
        {"ControlLeft", KeyCode::LeftControl}, {"ControlRight", KeyCode::RightControl},
        {"AltLeft", KeyCode::LeftAlt},         {"AltRight", KeyCode::RightAlt},
    };
    for (auto [name, key] : kNamed)
        if (name == code) return key;
    return KeyCode::None;
}

Vec2 WebInput::PageToScreen(double clientX, double clientY, const CanvasBox& box) {
    const double sx = box.cssWidth > 0 ? box.pixelWidth / box.cssWidth : 1.0;
    const double sy = box.cssHeight > 0 ? box.pixelHeight / box.cssHeight : 1.0;
    return {static_cast<float>((clientX - box.left) * sx),
            static_cast<float>(box.pixelHeight - (clientY - box.top) * sy)};
}

Vec2 WebInput::ScreenToPage(Vec2 screen, const CanvasBox& box) {
    const double sx = box.pixelWidth > 0 ? box.cssWidth / box.pixelWidth : 1.0;
    const double sy = box.pixelHeight > 0 ? box.cssHeight / box.pixelHeight : 1.0;
    return {static_cast<float>(box.left + screen.x * sx),
            static_cast<float>(box.top + (box.pixelHeight - screen.y) * sy)};
}

Vec2 WebInput::PadStick(const PadState& pad) { return {pad.axes[0], -pad.axes[1]}; }

Vec2 WebInput::PadDpad(const PadState& pad) {
    auto held = [&](int b) { return pad.buttons[static_cast<size_t>(b)] ? 1.0f : 0.0f; };
    return {held(kPadRight) - held(kPadLeft), held(kPadUp) - held(kPadDown)};
}

WebInput::Finger* WebInput::FindFinger(long identifier) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.identifier == identifier; });
    return it == fingers_.end() ? nullptr : &*it;
}

void WebInput::Begin(long identifier, Vec2 screen) {
    // A start for a finger we still hold means its end was lost: end it first.
    if (FindFinger(identifier)) End(identifier, screen, true);
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    fingers_.push_back({identifier, id, screen});
    input_->BeginTouch(id, screen);
}

void WebInput::Move(long identifier, Vec2 screen) {
    Finger* finger = FindFinger(identifier);
    if (!finger || (finger->last.x == screen.x && finger->last.y == screen.y)) return;
    finger->last = screen;
    input_->MoveTouch(finger->id, screen);
}

void WebInput::End(long identifier, Vec2 screen, bool cancelled) {
    Finger* finger = FindFinger(identifier);
    if (!finger) return;
    if (cancelled) input_->CancelTouch(finger->id);
    else input_->EndTouch(finger->id, screen);
    fingers_.erase(fingers_.begin() + (finger - fingers_.data()));
}

void WebInput::OnTouchStart(long identifier, Vec2 screen) { Begin(identifier, screen); }
void WebInput::OnTouchMove(long identifier, Vec2 screen) { Move(identifier, screen); }
void WebInput::OnTouchEnd(long identifier, Vec2 screen) { End(identifier, screen, false); }
void WebInput::OnTouchCancel(long identifier) { End(identifier, Vec2(), true); }

void WebInput::OnMouseButton(int button, bool down, Vec2 screen) {
    const KeyCode key = button == 0 ? KeyCode::Mouse0 : button == 2 ? KeyCode::Mouse1
                        : button == 1 ? KeyCode::Mouse2 : KeyCode::None;
    if (key == KeyCode::None) return;
    input_->SetKey(key, down);
    input_->SetMousePosition(screen);
    if (button != 0) return;
    if (down) {
        if (!FindFinger(kMouseIdentifier)) Begin(kMouseIdentifier, screen);
    } else {
        End(kMouseIdentifier, screen, false);
    }
}

void WebInput::OnMouseMove(Vec2 screen) {
    input_->SetMousePosition(screen);
    Move(kMouseIdentifier, screen);
}

Vec2 WebInput::WheelNotches(double deltaX, double deltaY, int deltaMode) {
    // Browsers send about 100 pixels or 3 lines for one notch of a wheel.
    const double perNotch = deltaMode == 0 ? 100.0 : deltaMode == 1 ? 3.0 : 1.0;
    return {static_cast<float>(deltaX / perNotch), static_cast<float>(-deltaY / perNotch)};
}

void WebInput::OnWheel(double deltaX, double deltaY, int deltaMode) {
    input_->AddMouseScroll(WheelNotches(deltaX, deltaY, deltaMode));
}

bool WebInput::OnKey(std::string_view code, bool down, bool repeat, bool withModifier) {
    const KeyCode key = KeyFromCode(code);
    if (key == KeyCode::None) return false;
    // Repeats change nothing: the key is still held.
    if (!repeat) input_->SetKey(key, down);
    const bool functionKey = key >= KeyCode::F1 && key <= KeyCode::F12;
    return !functionKey && !withModifier;
}

void WebInput::OnBack() {
    // The feed keeps one change per frame, so the press is seen, then the release.
    input_->SetKey(KeyCode::Escape, true);
    input_->SetKey(KeyCode::Escape, false);
}

void WebInput::OnFocusLost() {
    input_->ReleaseAllKeys();
    while (!fingers_.empty()) End(fingers_.back().identifier, Vec2(), true);
    pad_.Forget();
}

void WebInput::OnPad(const PadState* pad) {
    // In PadFeed::kButtons order.
    static constexpr int kButtons[] = {kPadA, kPadB, kPadX, kPadY, kPadLeftBumper, kPadRightBumper, kPadBack, kPadStart};
    if (!pad) {
        pad_.Feed(*input_, nullptr);
        return;
    }
    PadFeed::Reading reading{PadStick(*pad), PadDpad(*pad), {}};
    for (size_t i = 0; i < reading.buttons.size(); ++i) reading.buttons[i] = pad->buttons[static_cast<size_t>(kButtons[i])];
    pad_.Feed(*input_, &reading);
}

}  // namespace engine
