#pragma once
// How the browser's touches, mouse, keyboard, game pads and back gesture
// reach the InputSystem feed. Pure translations (testable under node) plus
// the feeder the page's event callbacks call.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/input/KeyCode.h"
#include "engine/input/PadFeed.h"

namespace engine {

class InputSystem;

class WebInput {
public:
    // Where the canvas sits in the page: its CSS box and its pixel size.
    struct CanvasBox {
        double left = 0, top = 0, cssWidth = 1, cssHeight = 1;
        int pixelWidth = 1, pixelHeight = 1;
    };

    // KeyboardEvent.code ("KeyA", "ArrowUp", "Escape") to ours; None for
    // keys the game never reads, which the browser then keeps for itself.
    static KeyCode KeyFromCode(std::string_view code);
    // A page point (CSS pixels from the viewport's top-left) to canvas pixels
    // from the bottom-left, as the engine counts them.
    static Vec2 PageToScreen(double clientX, double clientY, const CanvasBox& box);
    // The reverse, for tools that drive the page (CSS pixels, top-left).
    static Vec2 ScreenToPage(Vec2 screen, const CanvasBox& box);

    // The first game pad in the browser's standard mapping.
    struct PadState {
        std::array<bool, 17> buttons{};
        std::array<float, 4> axes{};
    };
    static Vec2 PadStick(const PadState& pad);  // y up
    static Vec2 PadDpad(const PadState& pad);   // y up

    explicit WebInput(InputSystem& input) : input_(&input) {}
    void Rebind(InputSystem& input) { input_ = &input; }

    // Touch identifiers from the browser may be any number; the game sees
    // small finger ids, the lowest free one first, as phones number them.
    void OnTouchStart(long identifier, Vec2 screen);
    void OnTouchMove(long identifier, Vec2 screen);
    void OnTouchEnd(long identifier, Vec2 screen);
    void OnTouchCancel(long identifier);
    // The main (left) button pressing, moving and letting go: one finger.
    void OnMouseButton(int button, bool down, Vec2 screen);
    void OnMouseMove(Vec2 screen);
    // A wheel turned: WheelEvent's deltas in its deltaMode (0 pixels, 1 lines,
    // 2 pages), fed as notches with y up, as the desktop's wheel counts them.
    void OnWheel(double deltaX, double deltaY, int deltaMode);
    static Vec2 WheelNotches(double deltaX, double deltaY, int deltaMode);
    // True when the browser's default for the key should be stopped: the
    // game's keys, except function keys and keys pressed with Ctrl, Alt or
    // Meta, which stay the browser's too (reload, developer tools, tabs).
    bool OnKey(std::string_view code, bool down, bool repeat, bool withModifier = false);
    // The browser's back gesture or button: the back key, pressed and let go.
    void OnBack();
    // Window blurred or tab hidden: held keys go up, fingers are cancelled.
    void OnFocusLost();
    // Once a frame: the first connected pad, or none.
    void OnPad(const PadState* pad);

    int activeFingers() const { return static_cast<int>(fingers_.size()); }

private:
    static constexpr long kMouseIdentifier = -1;  // no touch identifier is negative
    struct Finger {
        long identifier;
        int id;
        Vec2 last;
    };
    Finger* FindFinger(long identifier);
    void Begin(long identifier, Vec2 screen);
    void Move(long identifier, Vec2 screen);
    void End(long identifier, Vec2 screen, bool cancelled);

    InputSystem* input_;
    std::vector<Finger> fingers_;
    PadFeed pad_;
};

}  // namespace engine
