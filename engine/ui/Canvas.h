#pragma once
// The root of a screen-space user interface, drawn over the scene. Canvases
// draw in increasing sortingOrder (creation order among equals); inside one,
// later siblings draw over earlier ones. With a reference resolution, canvas
// units scale with the screen (between matching its width, 0, and its
// height, 1, measured on a log scale); without one, scaleFactor is used.
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/render/UIDrawItem.h"
#include "engine/scene/Component.h"

namespace engine {

class Graphic;

class Canvas : public Component {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution;      // (0, 0): fixed scaleFactor
    float matchWidthOrHeight = 0;  // 0 width .. 1 height
    float scaleFactor = 1;

    // Pixels per canvas unit, as used now.
    float pixelScale() const;
    // Not inside another canvas.
    bool isRootCanvas() const;

    // Every enabled graphic of an active object under a root canvas, back to front.
    static std::vector<Graphic*> GraphicsInDrawOrder();
    // The screen-space draw list the render device gets.
    static void BuildDrawList(std::vector<UIDrawItem>& out);

    void Awake() override;
};

}  // namespace engine
