#include "game/board/Extension.h"

#include <algorithm>

#include "engine/core/Mathf.h"

namespace Sokoban {

std::string Extension::ReplaceAt(std::string_view str, int index, std::string_view replace) {
    std::string result(str);
    if (index < 0 || static_cast<std::size_t>(index) > str.size()) return result;
    const auto at = static_cast<std::size_t>(index);
    result.replace(at, std::min(replace.size(), str.size() - at), replace);
    return result;
}

engine::Vec3 Extension::RoundPosition(engine::Vec3 position) {
    namespace Mathf = engine::Mathf;
    return {Mathf::RoundHalfEven(position.x), Mathf::RoundHalfEven(position.y),
            Mathf::RoundHalfEven(position.z)};
}

engine::Vec3 Extension::RoundRotation(engine::Vec3 eulerDegrees) {
    namespace Mathf = engine::Mathf;
    const auto snap = [](float angle) { return Mathf::RoundHalfEven(angle / 90.0f) * 90.0f; };
    return {snap(eulerDegrees.x), snap(eulerDegrees.y), snap(eulerDegrees.z)};
}

engine::Quat Extension::RoundRotation(engine::Quat rotation) {
    return engine::Quat::Euler(RoundRotation(rotation.eulerAngles()));
}

}  // namespace Sokoban
