#pragma once
// Numbers and vectors as the state readers print them: four decimals are
// plenty for cells, pixels and seconds, and -0 never shows.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace StateJson {

inline double Number(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r;
}

inline nlohmann::ordered_json Vector(engine::Vec3 v) {
    return nlohmann::ordered_json::array({Number(v.x), Number(v.y), Number(v.z)});
}

inline nlohmann::ordered_json Vector(engine::Vec2 v) { return nlohmann::ordered_json::array({Number(v.x), Number(v.y)}); }

}  // namespace StateJson
