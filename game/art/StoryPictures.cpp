#include "game/art/StoryPictures.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/core/Color.h"
#include "game/art/Painting.h"

using engine::Color;
using Painting::Capsule;
using Painting::Circle;
using Painting::Cover;
using Painting::Over;
using Painting::Paint;
using Painting::WithAlpha;

namespace {

constexpr Color kInk(0.12f, 0.14f, 0.18f, 1);
constexpr Color kSkin(0.96f, 0.8f, 0.65f, 1);
constexpr Color kWater(0.25f, 0.6f, 0.95f, 1);
constexpr Color kPipe(0.85f, 0.6f, 0.25f, 1);

// A shape with a dark outline: d is its signed distance.
Color Outlined(Color fill, float d, float pixel, float rim = 0.05f) {
    // The ink lies under the fill and is grown outwards by `rim`, so an outline adds to the
    // shape's size: a circle of radius 0.9 with the default rim reaches 0.95. Leave room for it
    // near the picture's edge.
    const Color edge = WithAlpha(kInk, Cover(d - rim, pixel));
    return Over(WithAlpha(fill, Cover(d, pixel)), edge);
}

// Signed distance to a box centred on (cx, cy) with half sizes hx and hy. Outside, the hypot
// measures to the nearest edge or corner: 0.3 past one side and 0.4 past the other gives 0.5.
// Inside, the last term gives the negative distance to the nearest side. Callers that subtract a
// radius from the result get rounded corners and a box larger by that radius on every side.
float Box(float x, float y, float cx, float cy, float hx, float hy) {
    const float dx = std::fabs(x - cx) - hx, dy = std::fabs(y - cy) - hy;
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}

// A hand pointing up: three folded fingers, a thumb and the long index finger.
engine::Picture Finger() {
    return Paint(128, [](float x, float y, float pixel) {
        float d = Box(x, y, 0.05f, -0.45f, 0.32f, 0.28f) - 0.12f;         // palm
        d = std::min(d, Capsule(x, y, -0.12f, -0.2f, -0.12f, 0.82f, 0.13f));  // index finger
        d = std::min(d, Capsule(x, y, -0.38f, -0.55f, -0.5f, -0.25f, 0.11f));  // thumb
        Color c = Outlined(Color(1, 0.93f, 0.85f, 1), d, pixel);
        for (float k : {0.0f, 0.2f})  // the folded fingers' creases
            c = Over(WithAlpha(kInk, 0.6f * Cover(Capsule(x, y, 0.12f + k, -0.25f, 0.12f + k, -0.4f, 0.015f), pixel)), c);
        return c;
    });
}

// The curved undo arrow.
float UndoArrow(float x, float y, float scale) {
    // The point is shrunk into the arrow's own units here and the distance is multiplied back by
    // `scale` on return. Without that last step, edges would soften by the wrong amount at any
    // scale but 1.
    x /= scale;
    y /= scale;
    const float r = std::hypot(x, y), a = std::atan2(y, x);
    float arc = std::fabs(r - 0.5f) - 0.11f;
    // atan2 jumps from pi to -pi on the left axis, so a gap across it needs two tests. Together
    // they remove about 0.98 radians; the max puts those points outside the ring, whatever their
    // radius.
    if (a < -2.4f || a > 2.9f) arc = std::max(arc, 0.5f);  // leave the arc open at the left
    // Both strokes start at (-0.48, -0.12), which is about 0.5 from the centre and so on the
    // ring's middle line, inside the gap. That makes the head point down from the arc's upper end.
    const float tip = std::min(Capsule(x, y, -0.48f, -0.12f, -0.72f, 0.16f, 0.1f), Capsule(x, y, -0.48f, -0.12f, -0.2f, 0.05f, 0.1f));
    return std::min(arc, tip) * scale;
}

engine::Picture UndoPrompt() {
    return Paint(128, [](float x, float y, float pixel) {
        Color c = Outlined(Color(1, 0.85f, 0.3f, 1), Circle(x, y, 0, 0, 0.92f), pixel);
        return Over(WithAlpha(kInk, Cover(UndoArrow(x, y, 1.1f), pixel)), c);
    });
}

engine::Picture Arrow() {
    return Paint(96, [](float x, float y, float pixel) {
        const float shaft = Capsule(x, y, 0, -0.8f, 0, 0.2f, 0.16f);
        const float head = std::min(Capsule(x, y, 0, 0.75f, -0.5f, 0.2f, 0.14f), Capsule(x, y, 0, 0.75f, 0.5f, 0.2f, 0.14f));
        return Outlined(Color(1, 0.95f, 0.4f, 1), std::min(shaft, head), pixel);
    });
}

// A player figure: head and body; facing right.
float Figure(float x, float y) {
    return std::min(Circle(x, y, 0, 0.42f, 0.2f), Capsule(x, y, 0, 0.1f, 0, -0.45f, 0.2f));
}

// Hint pictures: white cards with a small scene each.
Color Card(float x, float y, float pixel) {
    return Outlined(Color(0.98f, 0.98f, 0.95f, 0.92f), Box(x, y, 0, 0, 0.86f, 0.86f) - 0.1f, pixel);
}

engine::Picture HintPush() {
    return Paint(160, [](float x, float y, float pixel) {
        Color c = Card(x, y, pixel);
        // Multiplying the offset by 1.4 draws the figure at 1/1.4 of its size, centred on (-0.45,
        // -0.05). Dividing the result by 1.4 turns it back into a distance on the card, which
        // Cover needs to compare with `pixel`.
        c = Over(WithAlpha(Color(0.3f, 0.45f, 0.8f, 1), Cover(Figure((x + 0.45f) * 1.4f, (y + 0.05f) * 1.4f) / 1.4f, pixel)), c);
        c = Over(WithAlpha(kPipe, Cover(Box(x, y, 0.35f, -0.1f, 0.3f, 0.14f), pixel)), c);
        const float arrow = std::min({Capsule(x, y, -0.2f, 0.45f, 0.5f, 0.45f, 0.05f), Capsule(x, y, 0.5f, 0.45f, 0.35f, 0.58f, 0.05f),
                                      Capsule(x, y, 0.5f, 0.45f, 0.35f, 0.32f, 0.05f)});
        return Over(WithAlpha(kInk, Cover(arrow, pixel)), c);
    });
}

engine::Picture HintWater() {
    return Paint(160, [](float x, float y, float pixel) {
        Color c = Card(x, y, pixel);
        c = Over(WithAlpha(kPipe, Cover(Box(x, y, 0, -0.3f, 0.65f, 0.14f), pixel)), c);
        // The water is a thinner box laid over the pipe. It runs from x = -0.6 to 0.4 while the
        // pipe runs from -0.65 to 0.65, so the right end still shows empty.
        c = Over(WithAlpha(kWater, Cover(Box(x, y, -0.1f, -0.3f, 0.5f, 0.07f), pixel)), c);
        // A drop above: a circle drawn to a point.
        const float drop = Circle(x, y, 0, 0.15f, 0.25f);
        // The stroke's radius depends on y, which makes the taper: 0.02 at y = 0.55, 0.12 at 0.375
        // and 0.22 from 0.2 down, where it merges with the circle. The clamp stops the radius from
        // going below 0.02 above the tip or growing further below.
        const float point = Capsule(x, y, 0, 0.55f, 0, 0.2f, 0.02f + 0.2f * std::clamp((0.55f - y) / 0.35f, 0.0f, 1.0f));
        return Over(WithAlpha(kWater, Cover(std::min(drop, point), pixel)), c);
    });
}

engine::Picture HintUndo() {
    return Paint(160, [](float x, float y, float pixel) {
        return Over(WithAlpha(kInk, Cover(UndoArrow(x, y, 0.9f), pixel)), Card(x, y, pixel));
    });
}

engine::Picture HintWalk() {
    return Paint(160, [](float x, float y, float pixel) {
        Color c = Card(x, y, pixel);
        for (int k = 0; k < 3; ++k) {
            // Steps go left to right, alternating below and above the middle line: (-0.5, -0.15),
            // (-0.05, 0.15), (0.4, -0.15).
            const float fx = -0.5f + 0.45f * static_cast<float>(k), fy = (k % 2 ? 0.15f : -0.15f);
            c = Over(WithAlpha(Color(0.45f, 0.35f, 0.25f, 1), Cover(Capsule(x, y, fx - 0.08f, fy, fx + 0.08f, fy, 0.08f), pixel)), c);
        }
        // A fingertip tapping the far cell.
        return Over(WithAlpha(Color(0.95f, 0.3f, 0.3f, 0.8f), Cover(std::fabs(Circle(x, y, 0.55f, 0.45f, 0.18f)) - 0.03f, pixel)), c);
    });
}

// Seen from the side: a two-cell pipe lying half on the floor and half over a
// hole stays up, and water runs through it. The rule is not obvious from play:
// a one-cell pipe pushed there drops in.
engine::Picture HintHeld() {
    return Paint(160, [](float x, float y, float pixel) {
        Color c = Card(x, y, pixel);
        const Color floor(0.55f, 0.5f, 0.42f, 1), hole(0.2f, 0.2f, 0.24f, 1);
        c = Over(WithAlpha(floor, Cover(Box(x, y, -0.35f, -0.45f, 0.35f, 0.2f), pixel)), c);
        c = Over(WithAlpha(hole, Cover(Box(x, y, 0.35f, -0.45f, 0.35f, 0.2f), pixel)), c);
        c = Over(Outlined(kPipe, Box(x, y, 0, -0.07f, 0.62f, 0.16f), pixel, 0.04f), c);
        c = Over(WithAlpha(kInk, Cover(Capsule(x, y, 0, -0.23f, 0, 0.09f, 0.015f), pixel)), c);  // the seam between its halves
        c = Over(WithAlpha(kWater, Cover(Box(x, y, 0, -0.07f, 0.55f, 0.06f), pixel)), c);
        // A tick above the half over the hole: it holds.
        const float tick = std::min(Capsule(x, y, 0.18f, 0.45f, 0.3f, 0.33f, 0.05f), Capsule(x, y, 0.3f, 0.33f, 0.55f, 0.62f, 0.05f));
        return Over(WithAlpha(Color(0.25f, 0.65f, 0.3f, 1), Cover(tick, pixel)), c);
    });
}

// Teaching cards for the tilting pieces and the pipe stops.
constexpr Color kStopFloor(0.25f, 0.26f, 0.3f, 1);
constexpr Color kPost(0.98f, 0.8f, 0.15f, 1);
constexpr Color kNo(0.9f, 0.25f, 0.2f, 1);

// One cell of a pipe piece, h its half size.
Color PipeCell(Color under, float x, float y, float cx, float cy, float h, float pixel) {
    return Over(Outlined(kPipe, Box(x, y, cx, cy, h, h) - 0.015f, pixel, 0.03f), under);
}

// A small figure at (cx, cy), drawn at scale k.
Color SmallFigure(Color under, float x, float y, float cx, float cy, float k, float pixel) {
    return Over(WithAlpha(Color(0.3f, 0.45f, 0.8f, 1), Cover(Figure((x - cx) / k, (y - cy) / k) * k, pixel)), under);
}

// A straight arrow from (ax, ay) to (bx, by) along x or y.
float StraightArrow(float x, float y, float ax, float ay, float bx, float by) {
    const float len = std::hypot(bx - ax, by - ay), ux = (bx - ax) / len, uy = (by - ay) / len;
    const float wing = 0.11f;
    return std::min({Capsule(x, y, ax, ay, bx, by, 0.035f),
                     Capsule(x, y, bx, by, bx - wing * (ux + uy), by - wing * (uy - ux), 0.035f),
                     Capsule(x, y, bx, by, bx - wing * (ux - uy), by - wing * (uy + ux), 0.035f)});
}

// A flat L pushed from outside its bend slides (above); pushed from inside
// the bend it tips and the arm by the player stands up (below).
engine::Picture HintTip() {
    return Paint(160, [](float x, float y, float pixel) {
        Color c = Card(x, y, pixel);
        const float h = 0.1f, step = 0.22f;
        // Slides: the arm ahead of the pushed cell goes first.
        c = SmallFigure(c, x, y, -0.62f, 0.42f, 0.32f, pixel);
        for (const auto& [cx, cy] : {std::pair{-0.3f, 0.38f}, {-0.3f + step, 0.38f}, {-0.3f, 0.38f + step}})
            c = PipeCell(c, x, y, cx, cy, h, pixel);
        c = Over(WithAlpha(kInk, Cover(StraightArrow(x, y, 0.1f, 0.45f, 0.62f, 0.45f), pixel)), c);
        // Tips: the player stands in the bend; the arm beside it rises over the turn.
        const float by = -0.45f;
        for (const auto& [cx, cy] : {std::pair{-0.3f, by}, {-0.3f + step, by}, {-0.3f + step, by + step}})
            c = PipeCell(c, x, y, cx, cy, h, pixel);
        c = SmallFigure(c, x, y, -0.3f, by + step, 0.3f, pixel);
        const float r = std::hypot(x - 0.32f, y - (by - 0.05f));
        float arc = std::fabs(r - 0.3f) - 0.035f;
        if (y < by - 0.05f || x > 0.6f) arc = std::max(arc, 0.5f);
        const float head = std::min(Capsule(x, y, 0.62f, by - 0.05f, 0.52f, by + 0.06f, 0.035f),
                                    Capsule(x, y, 0.62f, by - 0.05f, 0.7f, by + 0.07f, 0.035f));
        return Over(WithAlpha(kInk, Cover(std::min(arc, head), pixel)), c);
    });
}

// A pipe stop: the player walks over it (above), a pipe pushed at it does not move (below).
engine::Picture HintStop() {
    return Paint(160, [](float x, float y, float pixel) {
        Color c = Card(x, y, pixel);
        const auto stop = [&](Color under, float cx, float cy) {
            Color s = Over(Outlined(kStopFloor, Box(x, y, cx, cy, 0.17f, 0.17f), pixel, 0.03f), under);
            for (float px : {-0.12f, 0.12f})
                for (float py : {-0.12f, 0.12f}) s = Over(Outlined(kPost, Circle(x, y, cx + px, cy + py, 0.04f), pixel, 0.02f), s);
            return s;
        };
        c = stop(c, 0.1f, 0.45f);
        c = stop(c, 0.1f, -0.42f);
        // Footprints across the upper stop.
        for (int k = 0; k < 4; ++k) {
            const float fx = -0.5f + 0.32f * static_cast<float>(k), fy = 0.45f + (k % 2 ? 0.06f : -0.06f);
            c = Over(WithAlpha(Color(0.45f, 0.35f, 0.25f, 1), Cover(Capsule(x, y, fx - 0.05f, fy, fx + 0.05f, fy, 0.045f), pixel)), c);
        }
        c = SmallFigure(c, x, y, 0.68f, 0.45f, 0.3f, pixel);
        // A pipe stopped at the lower stop, its push crossed out.
        c = Over(Outlined(kPipe, Box(x, y, -0.3f, -0.42f, 0.2f, 0.1f), pixel, 0.03f), c);
        c = Over(WithAlpha(kInk, Cover(StraightArrow(x, y, -0.72f, -0.2f, -0.3f, -0.2f), pixel)), c);
        const float cross = std::min(Capsule(x, y, 0.42f, -0.3f, 0.66f, -0.54f, 0.045f), Capsule(x, y, 0.42f, -0.54f, 0.66f, -0.3f, 0.045f));
        return Over(WithAlpha(kNo, Cover(cross, pixel)), c);
    });
}

// Cards for the pipes and stacks the holes area brings in.

// A T piece fed from the left: the water runs both ways, and both end pipes
// it reaches are full.
engine::Picture HintTee() {
    return Paint(160, [](float x, float y, float pixel) {
        Color c = Card(x, y, pixel);
        const float pipe = std::min({Box(x, y, -0.3f, -0.25f, 0.45f, 0.14f), Box(x, y, 0.3f, -0.25f, 0.3f, 0.14f),
                                     Box(x, y, 0, 0.15f, 0.14f, 0.4f)});
        c = Over(Outlined(kPipe, pipe, pixel, 0.03f), c);
        const float water = std::min({Box(x, y, -0.3f, -0.25f, 0.45f, 0.06f), Box(x, y, 0.3f, -0.25f, 0.3f, 0.06f),
                                      Box(x, y, 0, 0.15f, 0.06f, 0.4f)});
        c = Over(WithAlpha(kWater, Cover(water, pixel)), c);
        // The start on the left, the two ends full of water at the top and the right.
        c = Over(Outlined(Color(0.55f, 0.58f, 0.62f, 1), Circle(x, y, -0.72f, -0.25f, 0.16f), pixel, 0.03f), c);
        for (const auto& [ex, ey] : {std::pair{0.0f, 0.62f}, std::pair{0.65f, -0.25f}})
            c = Over(Outlined(kWater, Circle(x, y, ex, ey, 0.17f), pixel, 0.03f), c);
        return c;
    });
}

// A pipe resting on a pipe: pushed along together, the lower one drops into
// the hole and the upper one lands on it, level with the floor.
engine::Picture HintStack() {
    return Paint(160, [](float x, float y, float pixel) {
        Color c = Card(x, y, pixel);
        const Color hole(0.2f, 0.17f, 0.14f, 1);
        c = Over(WithAlpha(Color(0.8f, 0.7f, 0.55f, 1), Cover(Box(x, y, 0, -0.56f, 0.72f, 0.07f), pixel)), c);  // the floor
        c = Over(WithAlpha(hole, Cover(Box(x, y, 0.42f, -0.7f, 0.27f, 0.21f), pixel)), c);
        for (const auto& [px, py] : {std::pair{-0.45f, -0.36f}, std::pair{-0.45f, -0.08f},   // the stack
                                     std::pair{0.42f, -0.64f}, std::pair{0.42f, -0.36f}}) {  // after the push
            c = Over(Outlined(kPipe, Box(x, y, px, py, 0.16f, 0.13f), pixel, 0.03f), c);
            c = Over(WithAlpha(kInk, Cover(Circle(x, y, px, py, 0.05f), pixel)), c);
        }
        const float arrow = std::min({Capsule(x, y, -0.25f, 0.45f, 0.35f, 0.45f, 0.05f), Capsule(x, y, 0.35f, 0.45f, 0.2f, 0.58f, 0.05f),
                                      Capsule(x, y, 0.35f, 0.45f, 0.2f, 0.32f, 0.05f)});
        return Over(WithAlpha(kInk, Cover(arrow, pixel)), c);
    });
}

// One citizen's colours. `name` becomes part of the picture names that Register builds, so
// changing it changes the names callers must ask for.
struct Look {
    const char* name;
    Color coat, hat;
};
// KnownLook searches kLooks, not this table, so a new look must be added to both. In this table
// alone it would be painted but not known; in kLooks alone it would be known but get no pictures
// from Register.
constexpr Look kLookColours[] = {
    {"keeper", Color(0.2f, 0.35f, 0.65f, 1), Color(0.15f, 0.2f, 0.3f, 1)},
    {"fisher", Color(0.95f, 0.75f, 0.15f, 1), Color(0.9f, 0.6f, 0.1f, 1)},
    {"child", Color(0.85f, 0.3f, 0.3f, 1), Color(0.35f, 0.25f, 0.15f, 1)},
};

// A citizen: coat, head and hat; the eyes look ahead (side 0) or left (side 1).
engine::Picture Citizen(const Look& look, bool side) {
    return Paint(96, 128, [look, side](float x, float y, float pixel) {
        const float body = Box(x, y, 0, -0.75f, 0.45f, 0.45f) - 0.2f;
        Color c = Outlined(look.coat, body, pixel);
        c = Over(Outlined(kSkin, Circle(x, y, 0, 0.3f, 0.42f), pixel), c);
        c = Over(Outlined(look.hat, Box(x, y, 0, 0.72f, 0.45f, 0.08f), pixel, 0.04f), c);
        // Only the face moves for the side view: the eyes go from -0.15 and 0.15 to -0.29 and
        // 0.01, still within the head's radius of 0.42. The mouth takes the same shift.
        const float shift = side ? -0.14f : 0.0f;
        for (float ex : {-0.15f, 0.15f}) c = Over(WithAlpha(kInk, Cover(Circle(x, y, ex + shift, 0.32f, 0.06f), pixel)), c);
        return Over(WithAlpha(kInk, Cover(Capsule(x, y, -0.1f + shift, 0.12f, 0.1f + shift, 0.12f, 0.025f), pixel)), c);
    });
}

engine::Picture Portrait(const Look& look) {
    return Paint(128, [look](float x, float y, float pixel) {
        Color c = Outlined(Color(0.9f, 0.95f, 1, 1), Circle(x, y, 0, 0, 0.95f), pixel);
        // The max keeps only the part of the coat inside a disc of radius 0.9, so the shoulders
        // follow the round backing of radius 0.95 instead of spilling over its outline.
        c = Over(WithAlpha(look.coat, Cover(std::max(Circle(x, y, 0, -1.1f, 0.75f), Circle(x, y, 0, 0, 0.9f)), pixel)), c);
        c = Over(Outlined(kSkin, Circle(x, y, 0, 0.1f, 0.45f), pixel), c);
        c = Over(Outlined(look.hat, Box(x, y, 0, 0.55f, 0.5f, 0.08f), pixel, 0.04f), c);
        for (float ex : {-0.17f, 0.17f}) c = Over(WithAlpha(kInk, Cover(Circle(x, y, ex, 0.14f, 0.065f), pixel)), c);
        // The fabs makes a thin ring out of a circle, and y + 0.05 is negative only below y =
        // -0.05, so the max leaves just the bottom arc of the ring.
        const float smile = std::max(std::fabs(Circle(x, y, 0, 0.05f, 0.2f)) - 0.025f, y + 0.05f);  // the lower half
        return Over(WithAlpha(kInk, Cover(smile, pixel)), c);
    });
}

engine::Picture Bubble() {
    return Paint(256, 128, [](float x, float y, float pixel) {
        return Outlined(Color(1, 1, 0.97f, 0.96f), Box(x, y, 0, 0, 0.9f, 0.38f) - 0.08f, pixel, 0.025f);
    });
}

engine::Picture Next() {
    return Paint(96, [](float x, float y, float pixel) {
        Color c = Outlined(Color(0.3f, 0.7f, 0.4f, 1), Circle(x, y, 0, 0, 0.9f), pixel);
        const float chevron = std::min(Capsule(x, y, -0.2f, 0.4f, 0.25f, 0, 0.1f), Capsule(x, y, -0.2f, -0.4f, 0.25f, 0, 0.1f));
        return Over(WithAlpha(Color::white(), Cover(chevron, pixel)), c);
    });
}

engine::Picture Boat() {
    return Paint(128, [](float x, float y, float pixel) {
        const float hull = std::max(Box(x, y, 0, -0.35f, 0.8f, 0.2f), -(y + 0.55f) - (0.8f - std::fabs(x)) * 0.5f);
        Color c = Outlined(Color(0.6f, 0.35f, 0.2f, 1), hull, pixel);
        c = Over(WithAlpha(kInk, Cover(Capsule(x, y, 0, -0.15f, 0, 0.8f, 0.03f), pixel)), c);
        // The overlap of four half planes: right of x = 0.05, above y = -0.05, below y = 0.78 and
        // left of a slanted edge. That edge is at about x = 0.57 at the foot and meets the upright
        // side near y = 0.75, which gives a triangle beside the mast.
        const float sail = std::max({-(x - 0.05f), x - 0.6f + (y + 0.1f) * 0.65f, -(y + 0.05f), y - 0.78f});
        return Over(Outlined(Color(0.98f, 0.97f, 0.9f, 1), sail, pixel, 0.03f), c);
    });
}

engine::Picture Buoy() {
    return Paint(64, [](float x, float y, float pixel) {
        Color c = Outlined(Color(0.9f, 0.2f, 0.2f, 1), Circle(x, y, 0, -0.1f, 0.6f), pixel);
        // Multiplying the two coverages clips the white band to the ball with both edges still
        // smooth. The band is slightly wider than the ball, 0.62 against 0.6, so the ball's curve
        // is what ends it.
        c = Over(WithAlpha(Color::white(), Cover(Box(x, y, 0, -0.1f, 0.62f, 0.12f), pixel) * Cover(Circle(x, y, 0, -0.1f, 0.6f), pixel)), c);
        return Over(WithAlpha(kInk, Cover(Capsule(x, y, 0, 0.45f, 0, 0.9f, 0.05f), pixel)), c);
    });
}

engine::Picture Mill() {
    return Paint(128, [](float x, float y, float pixel) {
        // Starts far outside everything, so the first blade always wins the min. The four blades,
        // a quarter turn apart, are joined before Outlined so no ink crosses the middle.
        float d = 1e9f;
        for (int k = 0; k < 4; ++k) {
            const float a = static_cast<float>(k) * 1.5708f;
            d = std::min(d, Capsule(x, y, 0, 0, std::cos(a) * 0.85f, std::sin(a) * 0.85f, 0.13f));
        }
        Color c = Outlined(Color(0.95f, 0.93f, 0.85f, 1), d, pixel, 0.035f);
        return Over(Outlined(Color(0.6f, 0.35f, 0.2f, 1), Circle(x, y, 0, 0, 0.12f), pixel, 0.03f), c);
    });
}

engine::Picture Butterfly(bool open) {
    return Paint(64, [open](float x, float y, float pixel) {
        const float wx = open ? 0.55f : 0.2f;
        // Using fabs(x) mirrors one upper and one lower wing to both sides. Open wings reach 0.93
        // from the middle, closed ones 0.42; the body drawn afterwards covers the join.
        float wings = std::min(Circle(std::fabs(x), y, wx, 0.2f, open ? 0.38f : 0.22f), Circle(std::fabs(x), y, wx * 0.8f, -0.3f, open ? 0.26f : 0.16f));
        Color c = Outlined(Color(0.98f, 0.6f, 0.2f, 1), wings, pixel, 0.04f);
        return Over(WithAlpha(kInk, Cover(Capsule(x, y, 0, -0.45f, 0, 0.45f, 0.07f), pixel)), c);
    });
}

engine::Picture Hut() {
    return Paint(128, [](float x, float y, float pixel) {
        Color c = Outlined(Color(0.85f, 0.7f, 0.5f, 1), Box(x, y, 0, -0.4f, 0.6f, 0.4f), pixel);
        // A triangle standing on y = 0, the top of the walls, with its peak at y = 0.75. At its
        // base it reaches about 0.83 to each side against the walls' 0.6, which makes the eaves.
        const float roof = std::max(-(y - 0.0f), std::fabs(x) * 0.9f + y - 0.75f);
        c = Over(Outlined(Color(0.7f, 0.25f, 0.2f, 1), roof, pixel), c);
        return Over(WithAlpha(kInk, Cover(Box(x, y, 0.1f, -0.55f, 0.14f, 0.25f), pixel)), c);
    });
}

}  // namespace

// These only join strings and do not check that such a picture exists: Hint("walk") gives
// "story/hint-walk" and Front("keeper") gives "story/keeper-front". Register uses them too, so a
// change of pattern here stays in step.
std::string StoryPictures::Hint(const std::string& name) { return "story/hint-" + name; }
std::string StoryPictures::Front(const std::string& look) { return "story/" + look + "-front"; }
std::string StoryPictures::Side(const std::string& look) { return "story/" + look + "-side"; }
std::string StoryPictures::Portrait(const std::string& look) { return "story/" + look + "-portrait"; }
bool StoryPictures::KnownLook(const std::string& look) {
    return std::any_of(std::begin(kLooks), std::end(kLooks), [&](const char* l) { return look == l; });
}

void StoryPictures::Register() {
    using Painting::RegisterShared;
    RegisterShared(kFinger, Finger);
    RegisterShared(kUndoPrompt, UndoPrompt);
    RegisterShared(kArrow, Arrow);
    RegisterShared(kBubble, Bubble);
    RegisterShared(kNext, Next);
    RegisterShared(kBoat, Boat);
    RegisterShared(kBuoy, Buoy);
    RegisterShared(kMill, Mill);
    RegisterShared(kButterflyOpen, [] { return Butterfly(true); });
    RegisterShared(kButterflyClosed, [] { return Butterfly(false); });
    RegisterShared(kHut, Hut);
    RegisterShared(Hint("push"), HintPush);
    RegisterShared(Hint("water"), HintWater);
    RegisterShared(Hint("undo"), HintUndo);
    RegisterShared(Hint("walk"), HintWalk);
    RegisterShared(Hint("held"), HintHeld);
    RegisterShared(Hint("tip"), HintTip);
    RegisterShared(Hint("stop"), HintStop);
    RegisterShared(Hint("tee"), HintTee);
    RegisterShared(Hint("stack"), HintStack);
    for (const Look& look : kLookColours) {
        const Look* drawn = &look;
        RegisterShared(Front(look.name), [drawn] { return Citizen(*drawn, false); });
        RegisterShared(Side(look.name), [drawn] { return Citizen(*drawn, true); });
        RegisterShared(Portrait(look.name), [drawn] { return ::Portrait(*drawn); });
    }
}
