#pragma once
// Base of drawn user-interface elements. Its rectangle is the RectTransform
// on the same object (none: nothing drawn, nothing hit). raycastTarget makes
// the element catch touches, as it does by default; clear it on decorations
// that lie over the board.
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Rect.h"
#include "engine/render/UIDrawItem.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Rect ScreenRect() const;  // empty without a RectTransform

    // Appends what to draw, `alpha` being the groups' combined alpha.
    virtual void AppendDrawItems(std::vector<UIDrawItem>& out, float alpha) const = 0;
};

}  // namespace engine
