#pragma once
// Small tools for pictures drawn in code: a square painted from a shading
// function, soft edges from signed distances, and straight-alpha blending.
#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/storage/Picture.h"

namespace Painting {

// Registers a picture under `name` in the current world's texture library,
// drawn the first time a world looks for it and then shared, for the
// process, by every world that asks: the headless tools never ask, so they
// never pay for painting.
void RegisterShared(const std::string& name, std::function<engine::Picture()> draw);

// Coverage of a signed distance (negative inside) over about one pixel.
float Cover(float distance, float pixel);

// A width x height picture from a function of the position (x in -1..1
// across, y up, in the same units) that returns a straight (not
// premultiplied) colour; `pixel` is one pixel in those units.
engine::Picture Paint(int width, int height,
                      const std::function<engine::Color(float x, float y, float pixel)>& shade);
inline engine::Picture Paint(int size, const std::function<engine::Color(float x, float y, float pixel)>& shade) {
    return Paint(size, size, shade);
}

// `top` over `bottom`, both straight colours.
engine::Color Over(engine::Color top, engine::Color bottom);
inline engine::Color WithAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

// Signed distances: to a segment from (ax, ay) to (bx, by) thickened by
// radius, and to a circle.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float radius);
float Circle(float x, float y, float cx, float cy, float radius);

}  // namespace Painting
