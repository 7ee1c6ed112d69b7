#pragma once
// A picture to draw flat: a texture (resource path, or a procedural name the
// renderer draws itself), its size in world units (UI: pixels) and pivot.
// Sprites are shared assets; code compares them by pointer.
#include <memory>
#include <string>

#include "engine/core/Vec2.h"

namespace engine {

struct Sprite {
    std::string name;
    std::string texture;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};  // 0..1 across the size; the object's origin

    static std::shared_ptr<Sprite> Create(std::string name, std::string texture = "", Vec2 size = {1, 1}) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        s->texture = std::move(texture);
        s->size = size;
        return s;
    }
};

}  // namespace engine
