#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

void InputSystem::SetKey(KeyCode key, bool down) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    keyEvents_.push_back({key, down});
}

void InputSystem::ReleaseAllKeys() {
    for (size_t i = 1; i < kKeys; ++i)
        if (held_[i]) keyEvents_.push_back({static_cast<KeyCode>(i), false});
}

void InputSystem::BeginTouch(int fingerId, Vec2 position) {
    touchEvents_.push_back({fingerId, TouchEventKind::Begin, position});
}
void InputSystem::MoveTouch(int fingerId, Vec2 position) {
    touchEvents_.push_back({fingerId, TouchEventKind::Move, position});
}
void InputSystem::EndTouch(int fingerId, Vec2 position) {
    touchEvents_.push_back({fingerId, TouchEventKind::End, position});
}
void InputSystem::CancelTouch(int fingerId) {
    touchEvents_.push_back({fingerId, TouchEventKind::Cancel, {}});
}

bool InputSystem::anyKey() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; });
}
bool InputSystem::anyKeyDown() const {
    return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; });
}

namespace {
float DeadZone(float v) { return std::fabs(v) < InputSystem::kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f); }
// The source pushed furthest wins, so a key press is never diluted by a pad at rest.
float Strongest(float a, float b, float c) {
    float best = a;
    if (std::fabs(b) > std::fabs(best)) best = b;
    if (std::fabs(c) > std::fabs(best)) best = c;
    return best;
}
}  // namespace

float InputSystem::GetAxisRaw(std::string_view axis) const {
    auto key = [&](KeyCode k) { return held_[Index(k)]; };
    if (axis == "Horizontal") {
        float keys = float(key(KeyCode::RightArrow) || key(KeyCode::D)) - float(key(KeyCode::LeftArrow) || key(KeyCode::A));
        return Strongest(keys, DeadZone(stick_.x), std::clamp(dpad_.x, -1.0f, 1.0f));
    }
    if (axis == "Vertical") {
        float keys = float(key(KeyCode::UpArrow) || key(KeyCode::W)) - float(key(KeyCode::DownArrow) || key(KeyCode::S));
        return Strongest(keys, DeadZone(stick_.y), std::clamp(dpad_.y, -1.0f, 1.0f));
    }
    return 0.0f;
}

void InputSystem::TakeSnapshot() {
    SnapshotKeys();
    SnapshotTouches();
    stick_ = pendingStick_;
    dpad_ = pendingDpad_;
    mouse_ = pendingMouse_;
    scroll_ = pendingScroll_;
    pendingScroll_ = Vec2::zero();
}

void InputSystem::SnapshotKeys() {
    down_.fill(false);
    up_.fill(false);
    std::array<bool, kKeys> changed{};
    std::vector<KeyEvent> later;
    for (const KeyEvent& e : keyEvents_) {
        size_t i = Index(e.key);
        if (changed[i]) {
            later.push_back(e);  // one change per key per frame; the rest waits
        } else if (e.down != held_[i]) {
            changed[i] = true;
            held_[i] = e.down;
            (e.down ? down_ : up_)[i] = true;
        }
    }
    keyEvents_.swap(later);
}

void InputSystem::SnapshotTouches() {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    struct State {
        Vec2 previous;
        bool done = false;   // began, ended or cancelled in this snapshot
        bool moved = false;  // moves are merged into one Moved
    };
    std::vector<State> state(touches_.size());
    for (size_t i = 0; i < touches_.size(); ++i) state[i].previous = touches_[i].position;
    auto find = [&](int id) -> int {
        for (size_t i = 0; i < touches_.size(); ++i)
            if (touches_[i].fingerId == id) return static_cast<int>(i);
        return -1;
    };

    std::vector<TouchEvent> later;
    std::vector<int> deferredFingers;
    auto deferred = [&](int id) { return std::find(deferredFingers.begin(), deferredFingers.end(), id) != deferredFingers.end(); };
    auto defer = [&](const TouchEvent& e) {
        later.push_back(e);
        if (!deferred(e.fingerId)) deferredFingers.push_back(e.fingerId);
    };

    for (const TouchEvent& e : touchEvents_) {
        if (deferred(e.fingerId)) {
            later.push_back(e);
            continue;
        }
        int i = find(e.fingerId);
        State* s = i >= 0 ? &state[static_cast<size_t>(i)] : nullptr;
        if (s && s->done) {
            defer(e);
            continue;
        }
        switch (e.kind) {
            case TouchEventKind::Begin:
                if (s) {
                    // A new touch on a finger we still think is down: the old one was lost.
                    touches_[static_cast<size_t>(i)].phase = TouchPhase::Canceled;
                    touches_[static_cast<size_t>(i)].deltaPosition = {};
                    s->done = true;
                    defer(e);
                } else {
                    touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
                    state.push_back({e.position, true, false});
                }
                break;
            case TouchEventKind::Move:
                if (s) {
                    touches_[static_cast<size_t>(i)].position = e.position;
                    s->moved = true;
                }
                break;
            case TouchEventKind::End:
            case TouchEventKind::Cancel:
                if (!s) break;
                if (s->moved) {
                    defer(e);  // show the movement in this frame, the lift in the next
                    break;
                }
                {
                    Touch& t = touches_[static_cast<size_t>(i)];
                    if (e.kind == TouchEventKind::End) t.position = e.position;
                    t.deltaPosition = t.position - s->previous;
                    t.phase = e.kind == TouchEventKind::End ? TouchPhase::Ended : TouchPhase::Canceled;
                    s->done = true;
                }
                break;
        }
    }
    for (size_t i = 0; i < touches_.size(); ++i) {
        if (state[i].done) continue;
        Touch& t = touches_[i];
        t.deltaPosition = t.position - state[i].previous;
        t.phase = state[i].moved && t.deltaPosition != Vec2::zero() ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    touchEvents_.swap(later);
}

}  // namespace engine
