#pragma once
// Keys by name, for scripts and tools: each KeyCode's own name ("Escape",
// "LeftArrow", "Z", "Alpha1", "PadSouth"), with the arrows also as "Left",
// "Right", "Up" and "Down". Names are case-sensitive.
#include <optional>
#include <string_view>

#include "engine/input/KeyCode.h"

namespace engine {

class KeyNames {
public:
    KeyNames() = delete;

    // None and Count are not keys.
    static std::optional<KeyCode> FromName(std::string_view name);
    static std::string_view NameOf(KeyCode key);
};

}  // namespace engine
