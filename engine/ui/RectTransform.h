#pragma once
// Where a user-interface element sits inside its parent's rectangle, with
// the usual anchor model: anchors are fractions of the parent's rectangle,
// the pivot a fraction of this one; anchoredPosition moves the pivot away
// from the anchors' reference point; sizeDelta is the size beyond the
// anchors' span. Units are canvas units (pixels divided by the canvas's
// scale factor). The object's local x-y scale scales the element about its
// pivot, children included; rotation is ignored.
#include "engine/core/Vec2.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // Anchors at both corners of the parent and no offsets: fills it.
    void Stretch();

    // This element in its own space (origin at the pivot), canvas units.
    Rect rect() const;
    // On the screen, in pixels from the bottom-left corner. An element that
    // is under no canvas is laid out against the whole screen.
    Rect ScreenRect() const;

    // The root canvas this element is drawn by, or null.
    Canvas* rootCanvas() const;

private:
    struct Frame {
        Vec2 origin;           // screen position of the local origin
        Vec2 scale{1, 1};      // pixels per local unit
        Rect local;            // the element's rectangle in local units
    };
    Frame Resolve() const;
};

}  // namespace engine
