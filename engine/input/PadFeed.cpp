#include "engine/input/PadFeed.h"

#include "engine/input/InputSystem.h"

namespace engine {

void PadFeed::Feed(InputSystem& input, const Reading* pad) {
    input.padConnected = pad != nullptr;
    const Reading none;
    const Reading& p = pad ? *pad : none;
    input.SetPadStick(p.stick);
    input.SetPadDpad(p.dpad);
    for (size_t i = 0; i < kButtons.size(); ++i) {
        if (p.buttons[i] != held_[i]) input.SetKey(kButtons[i], p.buttons[i]);
        held_[i] = p.buttons[i];
    }
}

}  // namespace engine
