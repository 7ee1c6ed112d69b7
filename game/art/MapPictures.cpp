/*
 * Draws the map's pictures in code and registers each under its name. Small helpers return a
 * distance that is negative inside a shape and positive outside; Cover turns it into edge coverage
 * one pixel wide, and Over lays the result on the colour built so far, so layers go from back to
 * front. Shapes join with min, are cut with max, and grow when a constant is subtracted. Register
 * pairs every name with a function that paints its picture, and Disc takes its mark as one of
 * these distance functions.
 */
#include "game/art/MapPictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Perlin.h"
#include "game/art/Painting.h"

using engine::Color;
using Painting::Cover;
using Painting::Over;
using Painting::Paint;
using Painting::WithAlpha;

namespace {

constexpr Color kRim(0.12f, 0.16f, 0.2f, 1);

// Distance to the nearest point of the line from a to b. Clamping t to 0..1 gives round ends once
// a caller subtracts a thickness. The 1e-9 floor avoids dividing by zero when a equals b, which
// then measures from a.
float Segment(float x, float y, float ax, float ay, float bx, float by) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-9f), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t);
}

// Signed distance to a box with centre c and half sizes h. The first term counts outside, the
// second inside: at the centre of a box with half sizes 0.42 and 0.12 the result is -0.12.
// Subtracting a constant from it rounds the corners as well as growing the box.
float Box(float x, float y, float cx, float cy, float hx, float hy) {
    const float dx = std::fabs(x - cx) - hx, dy = std::fabs(y - cy) - hy;
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}

// A disc with a dark rim and a lighter top, the mark drawn over its face.
engine::Picture Disc(Color face, Color mark, float (*markDistance)(float, float)) {
    // The rim is what remains visible between radius 0.84 and 0.96. The mark isn't clipped to the
    // face, so a mark function must keep its shape within 0.84; a null one leaves the disc plain.
    return Paint(128, [=](float x, float y, float pixel) {
        const float r = std::hypot(x, y);
        Color c = WithAlpha(kRim, Cover(r - 0.96f, pixel));
        const float shade = 0.85f + 0.15f * y;
        c = Over(WithAlpha(Color(face.r * shade, face.g * shade, face.b * shade, 1), Cover(r - 0.84f, pixel)), c);
        if (markDistance) c = Over(WithAlpha(mark, Cover(markDistance(x, y), pixel)), c);
        return c;
    });
}

float Padlock(float x, float y) {
    // With its 0.04 of rounding the body spans y from -0.42 to 0.1, so its top edge meets the
    // centre line of the shackle's arc.
    const float body = Box(x, y, 0, -0.16f, 0.3f, 0.22f) - 0.04f;
    // A half ring above y = 0.1 and two straight legs below it, at the ring's own radius of 0.19
    // so they join. The legs end at -0.02, inside the body, which leaves no gap.
    const float shackle = y >= 0.1f ? std::fabs(std::hypot(x, y - 0.1f) - 0.19f) - 0.06f
                                    : std::min(Segment(x, y, -0.19f, 0.1f, -0.19f, -0.02f),
                                               Segment(x, y, 0.19f, 0.1f, 0.19f, -0.02f)) - 0.06f;
    const float keyhole = std::hypot(x, y + 0.14f) - 0.06f;
    // Taking the max with the negated keyhole cuts it out of the joined body and shackle, so the
    // disc's face shows through.
    return std::max(std::min(body, shackle), -keyhole);
}

// A short pipe with a flange: an open puzzle invites a plumber.
float OpenPipe(float x, float y) {
    const float pipe = Box(x, y, 0, 0, 0.42f, 0.12f);
    const float flanges = std::min(Box(x, y, -0.42f, 0, 0.06f, 0.22f), Box(x, y, 0.42f, 0, 0.06f, 0.22f));
    return std::min(pipe, flanges);
}

float Tick(float x, float y) {
    // Both strokes share the point (-0.1, -0.26), and their round ends make the corner smooth.
    return std::min(Segment(x, y, -0.36f, 0.02f, -0.1f, -0.26f), Segment(x, y, -0.1f, -0.26f, 0.4f, 0.3f)) - 0.09f;
}

// Two waves: the way across the sea.
float Waves(float x, float y) {
    float d = 1;
    for (const float base : {0.12f, -0.2f}) {
        // Measured straight up and down, not at right angles to the curve, so the band is 0.1 tall
        // everywhere but looks thinner on the slopes. The max below ends it at 0.45 either side.
        const float wave = y - base - 0.08f * std::sin(x * 9.0f);
        d = std::min(d, std::max(std::fabs(wave) - 0.05f, std::fabs(x) - 0.45f));
    }
    return d;
}

engine::Picture Glow() {
    return Paint(128, [](float x, float y, float) {
        const float r = std::hypot(x, y);
        // A ring, empty up to radius 0.55, full at 0.75 and faded out again at 1.
        const float a = std::clamp((1.0f - r) / 0.25f, 0.0f, 1.0f) * std::clamp((r - 0.55f) / 0.2f, 0.0f, 1.0f);
        return Color(1.0f, 0.95f, 0.7f, 0.7f * a);
    });
}

// Drops in a row, one to four.
engine::Picture Difficulty(int drops) {
    return Paint(128, 32, [drops](float x, float y, float pixel) {
        Color c = Color::clear();
        for (int k = 0; k < drops; ++k) {
            // Centres the row: four drops sit at -0.63, -0.21, 0.21 and 0.63. The spacing of 0.42
            // leaves a gap between outlines, which are 0.36 wide.
            const float cx = (static_cast<float>(k) - (static_cast<float>(drops) - 1) * 0.5f) * 0.42f;
            const float drop = std::hypot(x - cx, (y + 0.02f) * 1.1f) - 0.15f;
            c = Over(WithAlpha(kRim, Cover(drop - 0.03f, pixel)), c);
            c = Over(WithAlpha(Color(0.35f, 0.7f, 1.0f, 1), Cover(drop, pixel)), c);
        }
        return c;
    });
}

// Land with a beach and a soft shallow rim, its coast wandering by noise.
engine::Picture Island(int width, int height, float seed, float roundness) {
    return Paint(width, height, [=](float x, float y, float pixel) {
        const float aspect = static_cast<float>(height) / static_cast<float>(width);
        // Stretches y by the picture's shape so the coast fills a wide picture rather than forming
        // a circle in it.
        const float ny = y / aspect;
        const float angle = std::atan2(ny, x);
        // Sampling the noise around a circle, not along the angle itself, makes the coast meet
        // where the angle jumps from pi to -pi. The seed moves the circle, giving each island its
        // own coast.
        const float wobble = engine::Perlin::Noise(std::cos(angle) * 1.6f + seed, std::sin(angle) * 1.6f + seed);
        const float radius = roundness + 0.16f * (wobble - 0.5f);
        // A squarish outline, so the land reaches the corners the buttons use.
        const float d = std::pow(std::pow(std::fabs(x), 4.0f) + std::pow(std::fabs(ny), 4.0f), 0.25f) - radius;
        // The shallows are at full strength up to the coast and fade to nothing 0.09 beyond it;
        // the land painted next hides the inner part.
        Color c = WithAlpha(Color(0.55f, 0.8f, 0.85f, 1), 0.55f * std::clamp(1.0f - (d - 0.0f) / 0.09f, 0.0f, 1.0f));
        c = Over(WithAlpha(Color(0.93f, 0.85f, 0.6f, 1), Cover(d, pixel)), c);
        const float grass = engine::Perlin::Noise(x * 6 + seed, ny * 6) * 0.12f;
        // Grass starts 0.05 inside the coast, and the strip left uncovered is the beach.
        c = Over(WithAlpha(Color(0.36f + grass, 0.62f + grass, 0.32f, 1), Cover(d + 0.05f, pixel)), c);
        return c;
    });
}

// A sky to sea gradient with a band of light; each background its own colours.
engine::Picture Background(Color top, Color bottom, Color band) {
    return Paint(256, 144, [=](float x, float y, float) {
        const float t = std::clamp(y / 1.125f * 0.5f + 0.5f, 0.0f, 1.0f);
        Color c = Color::Lerp(bottom, top, t);
        // The band follows a gentle sine across the picture and falls off smoothly: 0.18 from its
        // middle the glow is about 0.37, so the mix with the band colour drops from 0.35 to about
        // 0.13.
        const float glow = std::exp(-std::pow((y - 0.1f * std::sin(x * 2.0f)) / 0.18f, 2.0f));
        return Color::Lerp(c, band, 0.35f * glow);
    });
}

// Two pipe ends meeting in a joint: the puzzle's water is through.
engine::Picture Pipe() {
    return Paint(256, 64, [](float x, float y, float pixel) {
        const Color metal(0.78f, 0.82f, 0.86f, 1), joint(0.95f, 0.75f, 0.25f, 1);
        Color c = Color::clear();
        const float tube = Box(x, y, 0, 0, 0.92f, 0.1f);
        c = Over(WithAlpha(kRim, Cover(tube - 0.02f, pixel)), c);
        // Runs from 0.6 at the tube's lower edge to 1 at its upper one, which makes the flat bar
        // look round.
        const float shade = 0.8f + 0.2f * (y / 0.1f);
        c = Over(WithAlpha(Color(metal.r * shade, metal.g * shade, metal.b * shade, 1), Cover(tube, pixel)), c);
        // Painted after the tube so that the joint and its outline cover the middle of it.
        const float collar = Box(x, y, 0, 0, 0.08f, 0.18f);
        c = Over(WithAlpha(kRim, Cover(collar - 0.02f, pixel)), c);
        c = Over(WithAlpha(joint, Cover(collar, pixel)), c);
        return c;
    });
}

engine::Picture Hamburger() {
    return Paint(64, [](float x, float y, float pixel) {
        float d = 1;
        for (const float row : {-0.45f, 0.0f, 0.45f}) d = std::min(d, Segment(x, y, -0.55f, row, 0.55f, row) - 0.1f);
        return WithAlpha(Color::white(), Cover(d, pixel));
    });
}

engine::Picture Cross() {
    return Paint(64, [](float x, float y, float pixel) {
        const float d = std::min(Segment(x, y, -0.5f, -0.5f, 0.5f, 0.5f), Segment(x, y, -0.5f, 0.5f, 0.5f, -0.5f)) - 0.1f;
        return WithAlpha(Color::white(), Cover(d, pixel));
    });
}

engine::Picture Bubble() {
    return Paint(32, [](float x, float y, float pixel) {
        const float r = std::hypot(x, y);
        Color c = WithAlpha(Color(0.8f, 0.95f, 1.0f, 1), 0.25f * Cover(r - 0.9f, pixel));
        // The bright outline lies between radius 0.72 and 0.88, over a film at a quarter strength.
        return Over(WithAlpha(Color::white(), Cover(std::fabs(r - 0.8f) - 0.08f, pixel)), c);
    });
}

}  // namespace

void MapPictures::Register() {
    using Painting::RegisterShared;
    RegisterShared(kLocked, [] { return Disc(Color(0.55f, 0.57f, 0.6f), Color(0.25f, 0.27f, 0.3f), Padlock); });
    RegisterShared(kUnlocked, [] { return Disc(Color(0.97f, 0.97f, 0.93f), Color(0.2f, 0.5f, 0.85f), OpenPipe); });
    RegisterShared(kCompleted, [] { return Disc(Color(1.0f, 0.8f, 0.25f), Color(0.18f, 0.45f, 0.15f), Tick); });
    RegisterShared(kIslandButton, [] { return Disc(Color(0.3f, 0.6f, 0.9f), Color::white(), Waves); });
    RegisterShared(kGlow, Glow);
    RegisterShared(kTrailDot, [] {
        return Paint(32, [](float x, float y, float pixel) {
            return WithAlpha(Color(0.55f, 0.42f, 0.25f, 0.8f), Cover(std::hypot(x, y) - 0.8f, pixel));
        });
    });
    RegisterShared(kIsland, [] { return Island(512, 320, 3.1f, 0.92f); });
    RegisterShared(kIslandTwo, [] { return Island(384, 288, 7.7f, 0.9f); });
    RegisterShared(kCompleteBackgrounds[0], [] {
        return Background(Color(0.98f, 0.75f, 0.55f), Color(0.2f, 0.45f, 0.7f), Color(1, 0.95f, 0.8f));
    });
    RegisterShared(kCompleteBackgrounds[1], [] {
        return Background(Color(0.5f, 0.85f, 0.95f), Color(0.05f, 0.35f, 0.45f), Color(0.9f, 1, 1));
    });
    RegisterShared(kCompleteBackgrounds[2], [] {
        return Background(Color(0.45f, 0.3f, 0.6f), Color(0.1f, 0.12f, 0.3f), Color(1, 0.6f, 0.5f));
    });
    RegisterShared(kPipe, Pipe);
    RegisterShared(kBubble, Bubble);
    RegisterShared(kHamburger, Hamburger);
    RegisterShared(kCross, Cross);
    // Each painter copies k, since its drop count depends on the entry: index 0 gets one drop.
    for (std::size_t k = 0; k < kDifficulty.size(); ++k)
        RegisterShared(kDifficulty[k], [k] { return Difficulty(static_cast<int>(k) + 1); });
}
