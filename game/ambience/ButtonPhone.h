#pragma once
// A phone-sized control that plays the selected map button, as a second
// press on the button itself would.
#include "engine/scene/Component.h"

class ButtonPhone : public engine::Component {
public:
    // Does nothing while no button is selected.
    void TappedOnPhone();
};
