/*
 * Turns shading functions into pictures and shares the results between worlds. Paint samples a
 * function at each pixel's centre and stores bytes, while the distance functions, Cover and Over
 * are what such a function combines for its colour. RegisterShared delays the drawing until a
 * library asks, then keeps the picture for the process.
 */
#include "game/art/Painting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "engine/render/TextureLibrary.h"

namespace Painting {

void RegisterShared(const std::string& name, std::function<engine::Picture()> draw) {
    if (engine::TextureLibrary::Contains(name)) return;
    engine::TextureLibrary::RegisterDrawn(name, [name, draw = std::move(draw)] {
        // Worlds on other threads (a hint's search) may ask at the same time.
        static std::mutex guard;
        // One map serves all names, so the first drawing made under a name is the one every later
        // request gets.
        static std::map<std::string, std::shared_ptr<const engine::Picture>> drawn;
        const std::lock_guard<std::mutex> lock(guard);
        auto& picture = drawn[name];
        // The lock is held while drawing, so `draw` must not request another shared picture or it
        // would deadlock. If it throws, the entry stays null and the next request tries again.
        if (!picture) picture = std::make_shared<const engine::Picture>(draw());
        return picture;
    });
}

// The edge itself gives 0.5; half a pixel inside gives 1 and half a pixel outside gives 0.
float Cover(float distance, float pixel) { return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f); }

engine::Picture Paint(int width, int height, const std::function<engine::Color(float x, float y, float pixel)>& shade) {
    engine::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const float pixel = 2.0f / static_cast<float>(width);
    // Pixels are square, so height follows width: 200 x 100 gives a pixel of 0.01 and y from -0.5
    // to 0.5.
    const float top = pixel * static_cast<float>(height) * 0.5f;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            // Rows are stored top first.
            const float x = (static_cast<float>(col) + 0.5f) * pixel - 1.0f;
            const float y = top - (static_cast<float>(row) + 0.5f) * pixel;
            const engine::Color c = shade(x, y, pixel);
            uint8_t* p = &picture.rgba[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)) * 4];
            const float channels[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < 4; ++k)
                p[k] = static_cast<uint8_t>(std::lround(std::clamp(channels[k], 0.0f, 1.0f) * 255.0f));
        }
    return picture;
}

engine::Color Over(engine::Color top, engine::Color bottom) {
    const float a = top.a + bottom.a * (1 - top.a);
    if (a <= 1e-6f) return engine::Color::clear();
    // Dividing by the joint alpha keeps the colour straight. Two layers of alpha 0.5 give 0.75,
    // with the top weighing two thirds.
    auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

float Capsule(float x, float y, float ax, float ay, float bx, float by, float radius) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // Clamping t to the segment rounds its ends, and the floor lets a zero-length segment act as a
    // circle.
    const float t = std::clamp((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-9f), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - radius;
}

float Circle(float x, float y, float cx, float cy, float radius) { return std::hypot(x - cx, y - cy) - radius; }

}  // namespace Painting
