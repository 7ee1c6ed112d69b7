#pragma once
// Pictures made in code, by name. A sprite or material that names one draws
// it (before any resource of that name is looked for), so a game can make
// its pictures at start-up instead of shipping them. Names are for the
// current world; a picture once registered under a name should not change,
// since renderers keep what they uploaded.
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/Picture.h"

namespace engine {

class TextureLibrary {
public:
    TextureLibrary() = delete;

    // Replaces any picture of that name. Pictures whose size does not match
    // their bytes are refused (false).
    static bool Register(std::string name, Picture picture);
    // Null when nothing is registered under the name.
    static std::shared_ptr<const Picture> Find(std::string_view name);
    static bool Contains(std::string_view name) { return Find(name) != nullptr; }
};

}  // namespace engine
