#pragma once
// Per-world input: the platform (or a test) feeds raw events at any time, and
// the frame's snapshot is taken at the input step, so everything the game
// reads is constant for the whole frame. A key or finger changes state at
// most once per snapshot: a tap that begins and ends between two frames is
// seen as Began in one frame and Ended in the next, never lost.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class InputSystem : public Subsystem {
public:
    // Stick values below this magnitude (per axis) read as 0, so a resting
    // pad does not walk the player.
    static constexpr float kStickDeadZone = 0.19f;

    // ---- feed (platform or test); takes effect at the next snapshot
    void SetKey(KeyCode key, bool down);
    void PressKey(KeyCode key) { SetKey(key, true); }
    void ReleaseKey(KeyCode key) { SetKey(key, false); }
    // Window focus lost: every held key goes up.
    void ReleaseAllKeys();
    // First game pad: stick and d-pad, each component in -1..1, y up.
    void SetPadStick(Vec2 value) { pendingStick_ = value; }
    void SetPadDpad(Vec2 value) { pendingDpad_ = value; }
    void BeginTouch(int fingerId, Vec2 position);
    void MoveTouch(int fingerId, Vec2 position);
    void EndTouch(int fingerId, Vec2 position);
    void CancelTouch(int fingerId);
    void SetMousePosition(Vec2 position) { pendingMouse_ = position; }
    // Mouse wheel notches (y up, away from the user); they add up until the snapshot.
    void AddMouseScroll(Vec2 delta) { pendingScroll_ += delta; }

    bool touchSupported = false;
    bool mousePresent = false;
    bool padConnected = false;

    // ---- this frame's snapshot
    bool GetKey(KeyCode key) const { return held_[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
    bool anyKey() const;
    bool anyKeyDown() const;
    // "Horizontal" or "Vertical"; other names read 0.
    float GetAxisRaw(std::string_view axis) const;
    const std::vector<Touch>& touches() const { return touches_; }
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseScrollDelta() const { return scroll_; }
    Vec2 padStick() const { return stick_; }
    Vec2 padDpad() const { return dpad_; }

    void OnInputPhase() override { TakeSnapshot(); }
    // The input step of the frame; public for tools that drive input by hand.
    void TakeSnapshot();

private:
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    void SnapshotKeys();
    void SnapshotTouches();

    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    enum class TouchEventKind { Begin, Move, End, Cancel };
    struct TouchEvent {
        int fingerId;
        TouchEventKind kind;
        Vec2 position;
    };

    std::vector<KeyEvent> keyEvents_;
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::vector<TouchEvent> touchEvents_;
    std::vector<Touch> touches_;
    Vec2 pendingStick_, pendingDpad_, pendingMouse_;
    Vec2 stick_, dpad_, mouse_;
    Vec2 pendingScroll_, scroll_;
};

}  // namespace engine
