#include "engine/platform/desktop/DesktopInput.h"

#include <cmath>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/input/InputSystem.h"

namespace engine {

KeyCode DesktopInput::KeyFromGlfw(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - GLFW_KEY_A));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - GLFW_KEY_0));
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - GLFW_KEY_F1));
    switch (key) {
        case GLFW_KEY_ESCAPE: return KeyCode::Escape;
        case GLFW_KEY_ENTER: return KeyCode::Return;
        case GLFW_KEY_KP_ENTER: return KeyCode::KeypadEnter;
        case GLFW_KEY_SPACE: return KeyCode::Space;
        case GLFW_KEY_BACKSPACE: return KeyCode::Backspace;
        case GLFW_KEY_TAB: return KeyCode::Tab;
        case GLFW_KEY_UP: return KeyCode::UpArrow;
        case GLFW_KEY_DOWN: return KeyCode::DownArrow;
        case GLFW_KEY_LEFT: return KeyCode::LeftArrow;
        case GLFW_KEY_RIGHT: return KeyCode::RightArrow;
        case GLFW_KEY_LEFT_SHIFT: return KeyCode::LeftShift;
        case GLFW_KEY_RIGHT_SHIFT: return KeyCode::RightShift;
        case GLFW_KEY_LEFT_CONTROL: return KeyCode::LeftControl;
        case GLFW_KEY_RIGHT_CONTROL: return KeyCode::RightControl;
        case GLFW_KEY_LEFT_ALT: return KeyCode::LeftAlt;
        case GLFW_KEY_RIGHT_ALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

Vec2 DesktopInput::CursorToScreen(double x, double y, int windowWidth, int windowHeight, int framebufferWidth,
                                  int framebufferHeight) {
    double sx = windowWidth > 0 ? static_cast<double>(framebufferWidth) / windowWidth : 1.0;
    double sy = windowHeight > 0 ? static_cast<double>(framebufferHeight) / windowHeight : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(static_cast<double>(framebufferHeight) - y * sy)};
}

Vec2 DesktopInput::PadStick(const PadState& pad) {
    // GLFW's stick y grows downwards.
    return {pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]};
}

Vec2 DesktopInput::PadDpad(const PadState& pad) {
    auto held = [&](int b) { return pad.buttons[static_cast<size_t>(b)] == GLFW_PRESS ? 1.0f : 0.0f; };
    return {held(GLFW_GAMEPAD_BUTTON_DPAD_RIGHT) - held(GLFW_GAMEPAD_BUTTON_DPAD_LEFT),
            held(GLFW_GAMEPAD_BUTTON_DPAD_UP) - held(GLFW_GAMEPAD_BUTTON_DPAD_DOWN)};
}

void DesktopInput::OnKey(int glfwKey, int action) {
    // Repeats change nothing: the key is still held.
    if (action == GLFW_REPEAT) return;
    KeyCode key = KeyFromGlfw(glfwKey);
    if (key != KeyCode::None) input_->SetKey(key, action == GLFW_PRESS);
}

void DesktopInput::OnMouseButton(int button, int action, Vec2 screen) {
    KeyCode key = button == GLFW_MOUSE_BUTTON_LEFT ? KeyCode::Mouse0
                  : button == GLFW_MOUSE_BUTTON_RIGHT ? KeyCode::Mouse1
                  : button == GLFW_MOUSE_BUTTON_MIDDLE ? KeyCode::Mouse2
                                                       : KeyCode::None;
    if (key == KeyCode::None) return;
    input_->SetKey(key, action == GLFW_PRESS);
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    lastMouse_ = screen;
    input_->SetMousePosition(screen);
    if (action == GLFW_PRESS && !mouseDown_) {
        mouseDown_ = true;
        input_->BeginTouch(kMouseFinger, screen);
    } else if (action == GLFW_RELEASE && mouseDown_) {
        mouseDown_ = false;
        input_->EndTouch(kMouseFinger, screen);
    }
}

void DesktopInput::OnScroll(Vec2 notches) { input_->AddMouseScroll(notches); }

void DesktopInput::OnCursor(Vec2 screen) {
    input_->SetMousePosition(screen);
    if (mouseDown_ && (screen.x != lastMouse_.x || screen.y != lastMouse_.y)) input_->MoveTouch(kMouseFinger, screen);
    lastMouse_ = screen;
}

void DesktopInput::OnFocusLost() {
    input_->ReleaseAllKeys();
    if (mouseDown_) {
        mouseDown_ = false;
        input_->CancelTouch(kMouseFinger);
    }
    pad_.Forget();
}

void DesktopInput::OnPad(const PadState* pad) {
    // In PadFeed::kButtons order.
    static constexpr int kButtons[] = {
        GLFW_GAMEPAD_BUTTON_A,           GLFW_GAMEPAD_BUTTON_B,            GLFW_GAMEPAD_BUTTON_X,
        GLFW_GAMEPAD_BUTTON_Y,           GLFW_GAMEPAD_BUTTON_LEFT_BUMPER,  GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER,
        GLFW_GAMEPAD_BUTTON_BACK,        GLFW_GAMEPAD_BUTTON_START,
    };
    if (!pad) {
        pad_.Feed(*input_, nullptr);
        return;
    }
    PadFeed::Reading reading{PadStick(*pad), PadDpad(*pad), {}};
    for (size_t i = 0; i < reading.buttons.size(); ++i)
        reading.buttons[i] = pad->buttons[static_cast<size_t>(kButtons[i])] == GLFW_PRESS;
    pad_.Feed(*input_, &reading);
}

}  // namespace engine
