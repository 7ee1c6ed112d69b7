#pragma once
// Pictures made in code, by name. A sprite or material that names one draws
// it (before any resource of that name is looked for), so a game can make
// its pictures at start-up instead of shipping them. Names are for the
// current world; a picture once registered under a name should not change,
// since renderers keep what they uploaded.
#include <functional>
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
    // A picture drawn the first time it is looked for, so that a world that
    // never draws (the headless tools) never pays for painting it. The same
    // `draw` may serve several worlds: it is called at most once per world.
    static void RegisterDrawn(std::string name, std::function<std::shared_ptr<const Picture>()> draw);
    // Null when nothing is registered under the name (or what was drawn for
    // it has no pixels); draws a picture registered to be drawn.
    static std::shared_ptr<const Picture> Find(std::string_view name);
    // Whether a name is registered, drawn yet or not; never draws.
    static bool Contains(std::string_view name);
};

}  // namespace engine
