#pragma once
// How the desktop's keyboard, mouse and game pad reach the InputSystem feed.
// Pure translations (testable without a window) plus the feeder the window's
// callbacks call.
#include <array>

#include "engine/core/Vec2.h"
#include "engine/input/KeyCode.h"
#include "engine/input/PadFeed.h"

namespace engine {

class InputSystem;

class DesktopInput {
public:
    // The finger id the left mouse button presses with.
    static constexpr int kMouseFinger = 0;

    // GLFW key code to ours; KeyCode::None for keys the game never reads.
    static KeyCode KeyFromGlfw(int glfwKey);
    // A cursor position in window coordinates (from the top-left) to screen
    // pixels from the bottom-left of a framebuffer that may be scaled
    // (high-density displays).
    static Vec2 CursorToScreen(double x, double y, int windowWidth, int windowHeight, int framebufferWidth,
                               int framebufferHeight);

    // A first game pad's state as GLFW reports it (GLFWgamepadstate).
    struct PadState {
        std::array<unsigned char, 15> buttons{};
        std::array<float, 6> axes{};
    };
    static Vec2 PadStick(const PadState& pad);  // y up
    static Vec2 PadDpad(const PadState& pad);   // y up

    explicit DesktopInput(InputSystem& input) : input_(&input) {}
    void Rebind(InputSystem& input) { input_ = &input; }

    void OnKey(int glfwKey, int action);
    void OnMouseButton(int button, int action, Vec2 screen);
    void OnCursor(Vec2 screen);
    void OnScroll(Vec2 notches);
    // Focus lost: held keys and a held mouse button let go.
    void OnFocusLost();
    // Once a frame: the first connected pad, or none.
    void OnPad(const PadState* pad);

private:
    InputSystem* input_;
    bool mouseDown_ = false;
    Vec2 lastMouse_;
    PadFeed pad_;
};

}  // namespace engine
