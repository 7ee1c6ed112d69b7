#pragma once
// Draws a sprite in the object's x-y plane, tinted by `color` (on top of the
// material's own colour). Higher sorting orders draw over lower ones.
#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    // The sprite's rectangle around its pivot (a unit square without a sprite), flat in z.
    Bounds localBounds() const override;

protected:
    ShaderKind defaultShader() const override { return ShaderKind::Sprite; }
};

}  // namespace engine
