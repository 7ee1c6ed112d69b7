#include "engine/render/TextureLibrary.h"

#include <map>

#include "engine/core/WorldReset.h"

namespace engine {

namespace {

thread_local std::map<std::string, std::shared_ptr<const Picture>, std::less<>> library;

const WorldResetHook resetLibrary([] { library.clear(); }, [] {
    static thread_local decltype(library) aside;
    std::swap(library, aside);
});

}  // namespace

bool TextureLibrary::Register(std::string name, Picture picture) {
    if (name.empty() || picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
        return false;
    library[std::move(name)] = std::make_shared<const Picture>(std::move(picture));
    return true;
}

std::shared_ptr<const Picture> TextureLibrary::Find(std::string_view name) {
    auto it = library.find(name);
    return it == library.end() ? nullptr : it->second;
}

}  // namespace engine
