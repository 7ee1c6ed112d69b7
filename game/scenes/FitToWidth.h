#pragma once
// Keeps a UI element inside its parent's width: at most maxWidth wide (0
// keeps the width it has), never wider than the parent less a margin either
// side; a label on it is drawn at its authored size, or smaller where that
// would run past its rectangle. So a narrow screen still shows it whole.
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

class FitToWidth : public engine::Component {
public:
    float maxWidth = 0;
    float margin = 20;

    // At `size`, or smaller where that would run past the label's rectangle
    // and wrap. The width is an estimate, so it is kept a little short of it.
    static void Shrink(engine::Text& label, float size);

    void Awake() override;
    void Update() override;

private:
    float fontSize_ = 0;
};
