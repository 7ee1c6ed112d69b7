#pragma once
// Drawing pictures in code: a square picture painted from a function of the
// position, and the shape helpers the game's pictures are made of. Shapes
// are signed distances (negative inside) in the -1..1 square, y up.
#include <functional>

#include "engine/core/Color.h"
#include "engine/storage/Picture.h"

namespace PicturePainter {

inline constexpr float kPi = 3.14159265358979f;

// Coverage of a signed distance over about one pixel.
float Cover(float distance, float pixel);
// Paints a square picture from a function that returns a straight (not
// premultiplied) colour; `pixel` is one pixel's size in those units.
engine::Picture Paint(int size, const std::function<engine::Color(float x, float y, float pixel)>& shade);
// `top` over `bottom`, both straight colours.
engine::Color Over(engine::Color top, engine::Color bottom);
engine::Color WithAlpha(engine::Color c, float a);
// Distance to a segment from (ax, ay) to (bx, by) thickened by radius.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float radius);
float Circle(float x, float y, float cx, float cy, float radius);

}  // namespace PicturePainter
