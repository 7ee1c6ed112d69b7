#include "engine/render/SpriteRenderer.h"

namespace engine {

Bounds SpriteRenderer::localBounds() const {
    Vec2 size = sprite ? sprite->size : Vec2::one();
    Vec2 pivot = sprite ? sprite->pivot : Vec2(0.5f, 0.5f);
    Vec3 lo(-size.x * pivot.x, -size.y * pivot.y, 0);
    if (flipX) lo.x = -(size.x + lo.x);
    if (flipY) lo.y = -(size.y + lo.y);
    return Bounds::FromMinMax(lo, lo + Vec3(size.x, size.y, 0));
}

}  // namespace engine
