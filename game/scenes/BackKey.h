#pragma once
// The back key of menus and endings: Escape (the phone's back key and the
// browser's back gesture come in as Escape) or a pad's B.
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

namespace BackKey {

inline bool Down() {
    return engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetKeyDown(engine::KeyCode::PadEast);
}
inline bool Held() {
    return engine::Input::GetKey(engine::KeyCode::Escape) || engine::Input::GetKey(engine::KeyCode::PadEast);
}

// Held, counting only a hold that began in this scene: the key that left the
// scene before must not also skip this one.
class HoldWatch {
public:
    bool Held() {
        if (!BackKey::Held()) {
            released_ = true;
            return false;
        }
        return released_;
    }

private:
    bool released_ = false;
};

}  // namespace BackKey
