#pragma once
// A half line: origin and unit direction.
#include "engine/core/Vec3.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;

    constexpr Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
