#include "engine/render/TextureLibrary.h"

#include <map>

#include "engine/core/WorldReset.h"

namespace engine {

namespace {

struct Library {
    std::map<std::string, std::shared_ptr<const Picture>, std::less<>> drawn;
    std::map<std::string, std::function<std::shared_ptr<const Picture>()>, std::less<>> toDraw;
};
thread_local Library library;

const WorldResetHook resetLibrary([] { library = Library(); }, [] {
    static thread_local Library aside;
    std::swap(library, aside);
});

bool Whole(const Picture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.rgba.size() == static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4;
}

}  // namespace

bool TextureLibrary::Register(std::string name, Picture picture) {
    if (name.empty() || !Whole(picture)) return false;
    library.toDraw.erase(name);
    library.drawn[std::move(name)] = std::make_shared<const Picture>(std::move(picture));
    return true;
}

void TextureLibrary::RegisterDrawn(std::string name, std::function<std::shared_ptr<const Picture>()> draw) {
    if (name.empty() || !draw) return;
    library.drawn.erase(name);
    library.toDraw[std::move(name)] = std::move(draw);
}

std::shared_ptr<const Picture> TextureLibrary::Find(std::string_view name) {
    if (auto it = library.drawn.find(name); it != library.drawn.end()) return it->second;
    auto pending = library.toDraw.find(name);
    if (pending == library.toDraw.end()) return nullptr;
    std::shared_ptr<const Picture> picture = pending->second();
    library.toDraw.erase(pending);
    if (!picture || !Whole(*picture)) return nullptr;
    return library.drawn.emplace(std::string(name), std::move(picture)).first->second;
}

bool TextureLibrary::Contains(std::string_view name) {
    return library.drawn.find(name) != library.drawn.end() || library.toDraw.find(name) != library.toDraw.end();
}

}  // namespace engine
