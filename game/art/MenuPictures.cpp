/*
 * Paints the menu button's icons and the lock keeper from signed distances, without image files.
 * Register hands a drawing function for each picture to RegisterShared, which runs it only when
 * the picture is asked for. Each function goes through Paint, which calls a shading lambda once
 * per pixel with a position in -1..1, y up. The standing, waving and portrait pictures share
 * Keeper, so a change there shows in all three.
 */
#include "game/art/MenuPictures.h"

#include <algorithm>
#include <cmath>

#include "game/art/Painting.h"

using engine::Color;
using namespace Painting;

namespace {

const Color kIcon(0.95f, 0.95f, 0.92f);
const Color kSkin(0.93f, 0.76f, 0.6f);
const Color kCoat(0.2f, 0.42f, 0.5f);
const Color kHat(0.75f, 0.55f, 0.2f);
const Color kBeard(0.6f, 0.52f, 0.45f);

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

engine::Picture Hamburger() {
    return Paint(64, [](float x, float y, float pixel) {
        float cover = 0;
        // The largest coverage joins the bars without adding up their soft edges.
        for (const float cy : {-0.45f, 0.0f, 0.45f}) cover = std::max(cover, Cover(Capsule(x, y, -0.6f, cy, 0.6f, cy, 0.1f), pixel));
        return WithAlpha(kIcon, cover);
    });
}

engine::Picture Cross() {
    return Paint(64, [](float x, float y, float pixel) {
        // The smaller of two distances is the union of the strokes, so their crossing shows no
        // seam.
        const float d = std::min(Capsule(x, y, -0.55f, -0.55f, 0.55f, 0.55f, 0.11f), Capsule(x, y, -0.55f, 0.55f, 0.55f, -0.55f, 0.11f));
        return WithAlpha(kIcon, Cover(d, pixel));
    });
}

// The lock keeper: hat, bearded head, coat; waving lifts his right arm.
Color Keeper(float x, float y, float pixel, bool waving) {
    // Each Over lays a new part on what is there, so the order below runs from back to front.
    Color c = Color::clear();
    const float armY = waving ? 0.62f : -0.35f;
    const float armX = waving ? 0.62f : 0.5f;
    c = Over(WithAlpha(Darker(kCoat, 0.85f), Cover(Capsule(x, y, 0.3f, 0.05f, armX, armY, 0.09f), pixel)), c);
    c = Over(WithAlpha(kSkin, Cover(Circle(x, y, armX, armY, 0.1f), pixel)), c);
    c = Over(WithAlpha(Darker(kCoat, 0.85f), Cover(Capsule(x, y, -0.3f, 0.05f, -0.45f, -0.35f, 0.09f), pixel)), c);
    c = Over(WithAlpha(kSkin, Cover(Circle(x, y, -0.45f, -0.38f, 0.1f), pixel)), c);
    // Drawn after the arms, so the coat hides their inner ends at the shoulders.
    c = Over(WithAlpha(kCoat, Cover(Capsule(x, y, 0, -0.55f, 0, 0.0f, 0.3f), pixel)), c);
    c = Over(WithAlpha(Darker(kCoat, 0.6f), Cover(Capsule(x, y, -0.14f, -0.75f, -0.14f, -0.95f, 0.08f), pixel)), c);
    c = Over(WithAlpha(Darker(kCoat, 0.6f), Cover(Capsule(x, y, 0.14f, -0.75f, 0.14f, -0.95f, 0.08f), pixel)), c);
    c = Over(WithAlpha(kSkin, Cover(Circle(x, y, 0, 0.42f, 0.24f), pixel)), c);
    // The larger of two distances is an intersection: only the part of the circle below y = 0.34
    // is kept, which leaves the upper face free.
    c = Over(WithAlpha(kBeard, Cover(std::max(Circle(x, y, 0, 0.33f, 0.2f), y - 0.34f), pixel)), c);
    c = Over(WithAlpha(Color(0.1f, 0.1f, 0.1f), Cover(Circle(x, y, -0.08f, 0.47f, 0.03f), pixel)), c);
    c = Over(WithAlpha(Color(0.1f, 0.1f, 0.1f), Cover(Circle(x, y, 0.08f, 0.47f, 0.03f), pixel)), c);
    c = Over(WithAlpha(kHat, Cover(Capsule(x, y, -0.3f, 0.62f, 0.3f, 0.62f, 0.05f), pixel)), c);
    c = Over(WithAlpha(kHat, Cover(Capsule(x, y, -0.14f, 0.7f, 0.14f, 0.7f, 0.1f), pixel)), c);
    return c;
}

engine::Picture Portrait() {
    return Paint(128, [](float x, float y, float pixel) {
        // His head and hat, twice the size, on a round light backing.
        Color c = WithAlpha(Color(0.85f, 0.9f, 0.92f), Cover(Circle(x, y, 0, 0, 0.95f), pixel));
        // Halving the position doubles the size, and 0.4 moves the view up to y = -0.1..0.9. The
        // pixel is halved too, so edges stay one output pixel soft.
        const Color head = Keeper(x * 0.5f, y * 0.5f + 0.4f, pixel * 0.5f, false);
        return Over(WithAlpha(head, Cover(Circle(x, y, 0, 0, 0.95f), pixel)), c);
    });
}

}  // namespace

void MenuPictures::Register() {
    using Painting::RegisterShared;
    RegisterShared(kHamburger, Hamburger);
    RegisterShared(kCross, Cross);
    RegisterShared(kKeeperStanding, [] {
        return Paint(256, [](float x, float y, float pixel) { return Keeper(x, y, pixel, false); });
    });
    RegisterShared(kKeeperWaving, [] {
        return Paint(256, [](float x, float y, float pixel) { return Keeper(x, y, pixel, true); });
    });
    RegisterShared(kKeeperPortrait, Portrait);
}
