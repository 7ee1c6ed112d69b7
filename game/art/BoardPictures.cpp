#include "game/art/BoardPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/Color.h"
#include "game/art/Painting.h"

using engine::Color;

namespace {

constexpr float kPi = 3.14159265358979f;

using Painting::Capsule;
using Painting::Cover;
using Painting::Over;
using Painting::Paint;
using Painting::WithAlpha;

// Two curved arrows chasing each other round the plate: the plate turns things.
float TurnArrows(float x, float y, float pixel) {
    const float r = std::hypot(x, y);
    const float angle = std::atan2(y, x);
    float cover = 0;
    for (int k = 0; k < 2; ++k) {
        const float start = static_cast<float>(k) * kPi + 0.35f;
        // The arc: a band of the ring over 0.75 pi of the turn.
        float a = angle - start;
        while (a < 0) a += 2 * kPi;
        while (a >= 2 * kPi) a -= 2 * kPi;
        if (a < 0.75f * kPi) cover = std::max(cover, Cover(std::fabs(r - 0.42f) - 0.07f, pixel));
        // The head: a triangle at the arc's end, pointing along the turn.
        const float end = start + 0.75f * kPi;
        const float hx = 0.42f * std::cos(end), hy = 0.42f * std::sin(end);
        const float tx = -std::sin(end), ty = std::cos(end);  // along the turn
        const float nx = std::cos(end), ny = std::sin(end);   // outwards
        const float u = (x - hx) * tx + (y - hy) * ty;         // forwards from the arc's end
        const float v = (x - hx) * nx + (y - hy) * ny;
        const float head = std::max(-u, std::fabs(v) - (0.2f - u) * 0.9f);
        if (u < 0.2f) cover = std::max(cover, Cover(head, pixel));
    }
    return cover;
}

engine::Picture SwitchPlate(bool pressed) {
    return Paint(128, [pressed](float x, float y, float pixel) {
        const float r = std::hypot(x, y);
        const Color rim = pressed ? Color(0.28f, 0.3f, 0.33f) : Color(0.42f, 0.45f, 0.5f);
        const Color face = pressed ? Color(0.2f, 0.62f, 0.55f) : Color(0.86f, 0.68f, 0.28f);
        // Lit from the top left while it stands proud; shaded evenly once pressed in.
        const float light = pressed ? 0.92f : 1.0f + 0.18f * (y - x) * 0.5f;
        Color c = Color::clear();
        c = Over(WithAlpha(rim * light, Cover(r - 0.96f, pixel)), c);
        c.a = std::clamp(c.a, 0.0f, 1.0f);
        Color inner = face * light;
        inner.a = 1;
        c = Over(WithAlpha(inner, Cover(r - 0.78f, pixel)), c);
        // A dark groove between rim and face.
        c = Over(WithAlpha(Color(0.12f, 0.12f, 0.14f), Cover(std::fabs(r - 0.8f) - 0.025f, pixel)), c);
        const Color arrows = pressed ? Color(0.85f, 1.0f, 0.95f) : Color(0.3f, 0.2f, 0.08f);
        c = Over(WithAlpha(arrows, TurnArrows(x, y, pixel)), c);
        // Four bolts in the rim.
        for (int k = 0; k < 4; ++k) {
            const float a = kPi * 0.25f + static_cast<float>(k) * kPi * 0.5f;
            const float d = std::hypot(x - 0.88f * std::cos(a), y - 0.88f * std::sin(a)) - 0.045f;
            c = Over(WithAlpha(Color(0.18f, 0.18f, 0.2f), Cover(d, pixel)), c);
        }
        return c;
    });
}

// The rim's ring in white (the renderer tints it) with `pips` dark notches.
engine::Picture GroupRingPicture(int pips) {
    return Paint(128, [pips](float x, float y, float pixel) {
        const float r = std::hypot(x, y);
        Color c = WithAlpha(Color(1, 1, 1), Cover(std::fabs(r - 0.885f) - 0.075f, pixel));
        for (int k = 0; k < pips; ++k) {
            // Spread round the top of the ring, where the camera sees it best.
            const float a = kPi * 0.5f + (static_cast<float>(k) - 0.5f * static_cast<float>(pips - 1)) * 0.42f;
            const float d = std::hypot(x - 0.885f * std::cos(a), y - 0.885f * std::sin(a)) - 0.06f;
            c = Over(WithAlpha(Color(0.08f, 0.08f, 0.1f), Cover(d, pixel)), c);
        }
        return c;
    });
}

constexpr const char* kGroupRings[] = {"board/group-ring-1", "board/group-ring-2", "board/group-ring-3",
                                       "board/group-ring-4", "board/group-ring"};

engine::Picture Footprint() {
    // Two shoe prints side by side, toes up.
    return Paint(64, [](float x, float y, float pixel) {
        float cover = 0;
        for (const float side : {-1.0f, 1.0f}) {
            const float cx = side * 0.3f, cy = side * 0.12f;
            const float sole = Capsule(x, y, cx, cy - 0.05f, cx, cy + 0.38f, 0.2f);
            const float heel = std::hypot(x - cx, y - (cy - 0.5f)) - 0.17f;
            cover = std::max({cover, Cover(sole, pixel), Cover(heel, pixel)});
        }
        return Color(1, 1, 1, cover);
    });
}

engine::Picture Line() {
    // A row of round dots along the picture's height (the marker is tall and thin).
    return Paint(64, [](float x, float y, float pixel) {
        float cover = 0;
        for (const float cy : {-0.6f, 0.0f, 0.6f}) cover = std::max(cover, Cover(std::hypot(x, (y - cy) * 0.18f) - 0.7f, pixel * 4));
        return Color(1, 1, 1, cover);
    });
}

engine::Picture PushArrow() {
    // A double chevron pointing up, over a soft disc so it reads on any floor.
    return Paint(96, [](float x, float y, float pixel) {
        float chevrons = 0;
        for (const float dy : {-0.3f, 0.15f}) {
            const float ay = y - dy;
            const float d = std::min(Capsule(x, ay, -0.45f, -0.15f, 0.0f, 0.3f, 0.1f),
                                     Capsule(x, ay, 0.45f, -0.15f, 0.0f, 0.3f, 0.1f));
            chevrons = std::max(chevrons, Cover(d, pixel));
        }
        const float disc = Cover(std::hypot(x, y) - 0.92f, pixel) * 0.35f;
        return Over(Color(1, 1, 1, chevrons), Color(1, 1, 1, disc));
    });
}

engine::Picture Shadow() {
    return Paint(64, [](float x, float y, float) {
        const float r = std::hypot(x, y);
        const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        return Color(0, 0, 0, a * a * (3 - 2 * a));
    });
}

}  // namespace

const char* BoardPictures::GroupRing(int group) { return kGroupRings[std::clamp(group, 0, 4)]; }

void BoardPictures::Register() {
    using Painting::RegisterShared;
    RegisterShared(kSwitchUp, [] { return SwitchPlate(false); });
    RegisterShared(kSwitchDown, [] { return SwitchPlate(true); });
    RegisterShared(kFootprint, Footprint);
    RegisterShared(kLine, Line);
    RegisterShared(kPush, PushArrow);
    RegisterShared(kShadow, Shadow);
    for (int ring = 0; ring < 5; ++ring)
        RegisterShared(kGroupRings[static_cast<std::size_t>(ring)], [ring] { return GroupRingPicture(ring == 4 ? 0 : ring + 1); });
}

engine::Picture BoardPictures::AppIcon(int size) {
    const Color pond(0.05f, 0.36f, 0.5f, 1), deep(0.03f, 0.2f, 0.33f, 1);
    const Color tube(0.86f, 0.88f, 0.82f, 1), rim(0.42f, 0.47f, 0.45f, 1), water(0.36f, 0.84f, 1.0f, 1);
    return Paint(size, [&](float x, float y, float pixel) {
        // A rounded square, so launchers that do not mask the icon still show a tile.
        const float qx = std::max(std::fabs(x) - 0.7f, 0.0f), qy = std::max(std::fabs(y) - 0.7f, 0.0f);
        const float tile = std::hypot(qx, qy) - 0.3f;
        const float t = (y + 1) * 0.5f;
        Color c = WithAlpha({deep.r + (pond.r - deep.r) * t, deep.g + (pond.g - deep.g) * t,
                             deep.b + (pond.b - deep.b) * t, 1},
                            Cover(tile, pixel));
        // The elbow: in from the left, down out of the bottom.
        const float pipe = std::min(Capsule(x, y, -1.2f, 0.25f, 0.3f, 0.25f, 0),
                                    Capsule(x, y, 0.3f, 0.25f, 0.3f, -1.2f, 0));
        c = Over(WithAlpha(rim, Cover(pipe - 0.3f, pixel) * Cover(tile, pixel)), c);
        c = Over(WithAlpha(tube, Cover(pipe - 0.25f, pixel) * Cover(tile, pixel)), c);
        c = Over(WithAlpha(water, Cover(pipe - 0.13f, pixel) * Cover(tile, pixel)), c);
        return c;
    });
}
