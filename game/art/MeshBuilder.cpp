/*
 * Collects coloured triangles from simple solids into one mesh. The shapes compute corner
 * positions and outward normals and pass them to Triangle, which fixes the winding and appends
 * three new vertices, so no shape needs to track indices. Finish then merges identical corners,
 * recomputes the bounds and returns the mesh. The builder keeps its own pointer to that mesh, so
 * parts added after Finish also change the mesh already handed out, with bounds out of date until
 * Finish runs again.
 */
#include "game/art/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

using engine::Color;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

// A vector too short to have a direction gives a fixed unit vector instead of a division by zero.
Vec3 Normalized(Vec3 v) {
    const float m = v.magnitude();
    return m > 1e-8f ? v / m : Vec3::back();
}

}  // namespace

MeshBuilder::MeshBuilder(std::string name) : mesh_(std::make_shared<engine::Mesh>()) { mesh_->name = std::move(name); }

void MeshBuilder::Basis(Vec3 axis, Vec3& u, Vec3& v) {
    const Vec3 a = Normalized(axis);
    // An axis close to z would give a near-zero cross product with the forward helper, so from |z|
    // = 0.9 on the right vector takes over.
    const Vec3 helper = std::fabs(a.z) < 0.9f ? Vec3::forward() : Vec3::right();
    u = Normalized(Vec3::Cross(a, helper));
    v = Normalized(Vec3::Cross(a, u));
}

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc, Color ca, Color cb, Color cc) {
    // The renderer's front faces have (b - a) x (c - a) along their normal.
    if (Vec3::Dot(Vec3::Cross(b - a, c - a), na + nb + nc) < 0) {
        // Normals and colours move with their corners, or each would end up on the wrong vertex.
        // The test sums all three normals because they differ on curved parts.
        std::swap(b, c);
        std::swap(nb, nc);
        std::swap(cb, cc);
    }
    auto& m = *mesh_;
    // Read before the insertions, this is the index the first new corner will get.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c});
    m.normals.insert(m.normals.end(), {Normalized(na), Normalized(nb), Normalized(nc)});
    m.colors.insert(m.colors.end(), {ca, cb, cc});
    // Texture coordinates follow the corner order after any swap, not the position.
    m.uv.insert(m.uv.end(), {engine::Vec2(0, 0), engine::Vec2(1, 0), engine::Vec2(1, 1)});
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
}

// The corners must go around the outline in either direction, since the split runs along a-c.
void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Color colour) {
    Triangle(a, b, c, normal, normal, normal, colour, colour, colour);
    Triangle(a, c, d, normal, normal, normal, colour, colour, colour);
}

void MeshBuilder::RoundedBox(Vec3 lo, Vec3 hi, float radius, int steps, Color colour, const Paint& paint,
                             const Bump& bump, unsigned faces) {
    steps = std::max(1, steps);
    const Vec3 half = (hi - lo) * 0.5f;
    const Vec3 centre = (hi + lo) * 0.5f;
    // A radius above the smallest half extent would turn the core inside out. A 2 x 4 x 6 box has
    // halves 1, 2 and 3, so its radius stops at 1. `lo` must not exceed `hi` on any axis, or the
    // clamp's bounds would be reversed.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    const Vec3 core = half - Vec3(radius, radius, radius);
    // A point of the plain box is pulled onto the rounded one: the nearest
    // point of the inner core plus `radius` along the way out.
    auto place = [&](Vec3 p, Vec3 faceNormal, Vec3& out, Vec3& normal, Color& c) {
        // With half extents 1 and radius 0.25 the core reaches 0.75. The corner (1, 1, 1) clamps
        // to 0.75 on each axis, its normal is about 0.577 on each, and it lands near 0.894. A
        // point in the middle of a face stays where it was.
        const Vec3 q(std::clamp(p.x, -core.x, core.x), std::clamp(p.y, -core.y, core.y),
                     std::clamp(p.z, -core.z, core.z));
        const Vec3 d = p - q;
        // With radius 0 the point lies on the core and has no way out, so the face's normal is
        // used and the edges stay hard. Otherwise the faces meeting at an edge agree on its normal
        // and the shading runs round it.
        normal = d.sqrMagnitude() > 1e-10f ? Normalized(d) : faceNormal;
        out = centre + q + normal * radius;
        if (bump) out = out + normal * bump(out);
        c = paint ? paint(out, normal) : colour;
    };
    for (int axis = 0; axis < 3; ++axis) {
        // For example, the positive side of axis 1 is bit 3, value 8, which is kTop.
        for (const float sign : {-1.0f, 1.0f}) {
            // Face bits in axis order, the negative side first.
            if (!(faces & (1u << (axis * 2 + (sign > 0 ? 1 : 0))))) continue;
            Vec3 n;
            (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
            // The face's two in-plane axes.
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            // Grid point (i, j) of the face on the plain box. With half extent 2 and 4 steps, i =
            // 3 gives -2 + 4 * 3 / 4 = 1.
            auto corner = [&](int i, int j) {
                Vec3 p;
                float* comp[3] = {&p.x, &p.y, &p.z};
                const float hs[3] = {half.x, half.y, half.z};
                *comp[axis] = sign * hs[axis];
                *comp[ua] = -hs[ua] + 2 * hs[ua] * static_cast<float>(i) / static_cast<float>(steps);
                *comp[va] = -hs[va] + 2 * hs[va] * static_cast<float>(j) / static_cast<float>(steps);
                return p;
            };
            for (int i = 0; i < steps; ++i)
                for (int j = 0; j < steps; ++j) {
                    Vec3 p[4], nn[4];
                    Color cc[4];
                    const Vec3 raw[4] = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)};
                    // Neighbouring cells place their shared corners again, so `paint` and `bump`
                    // must give the same result for the same input. Otherwise cracks open and
                    // Finish can't merge the corners.
                    for (int k = 0; k < 4; ++k) place(raw[k], n, p[k], nn[k], cc[k]);
                    Triangle(p[0], p[1], p[2], nn[0], nn[1], nn[2], cc[0], cc[1], cc[2]);
                    Triangle(p[0], p[2], p[3], nn[0], nn[2], nn[3], cc[0], cc[2], cc[3]);
                }
        }
    }
}

void MeshBuilder::Tube(Vec3 from, Vec3 to, float outer, float inner, int segments, Color outside, Color inside) {
    segments = std::max(3, segments);
    Vec3 u, v;
    // u and v span the plane across the tube, so a cosine and sine pair walks round its section.
    Basis(to - from, u, v);
    const Vec3 axis = Normalized(to - from);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 r0 = u * std::cos(a0) + v * std::sin(a0), r1 = u * std::cos(a1) + v * std::sin(a1);
        Triangle(from + r0 * outer, to + r0 * outer, to + r1 * outer, r0, r0, r1, outside, outside, outside);
        Triangle(from + r0 * outer, to + r1 * outer, from + r1 * outer, r0, r1, r1, outside, outside, outside);
        // The inner wall faces the axis, so its normals are the outer ones negated.
        Triangle(from + r0 * inner, to + r1 * inner, to + r0 * inner, -r0, -r1, -r0, inside, inside, inside);
        Triangle(from + r0 * inner, from + r1 * inner, to + r1 * inner, -r0, -r1, -r1, inside, inside, inside);
        // The end rings use the flat axis normal. As it differs from the walls' normals, Finish
        // keeps those vertices apart and the rims stay sharp.
        for (const auto& [end, n] : {std::pair{from, -axis}, std::pair{to, axis}}) {
            Triangle(end + r0 * inner, end + r0 * outer, end + r1 * outer, n, n, n, outside, outside, outside);
            Triangle(end + r0 * inner, end + r1 * outer, end + r1 * inner, n, n, n, outside, outside, outside);
        }
    }
}

void MeshBuilder::Cylinder(Vec3 from, Vec3 to, float radiusFrom, float radiusTo, int segments, Color colour,
                           bool capFrom, bool capTo) {
    segments = std::max(3, segments);
    Vec3 u, v;
    Basis(to - from, u, v);
    const Vec3 axis = Normalized(to - from);
    // The slope below is the radius lost per unit of length: from 3 to 1 over a length of 4 it is
    // 0.5, which tips the normals towards `to`. A near-zero length falls back to 0.
    const float length = (to - from).magnitude();
    // The side's normal leans with the cone's slope.
    const float slope = length > 1e-6f ? (radiusFrom - radiusTo) / length : 0.0f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 r0 = u * std::cos(a0) + v * std::sin(a0), r1 = u * std::cos(a1) + v * std::sin(a1);
        const Vec3 n0 = r0 + axis * slope, n1 = r1 + axis * slope;
        // When `radiusTo` is 0 this triangle shrinks to nothing and the next one alone covers the
        // segment's side.
        Triangle(from + r0 * radiusFrom, to + r0 * radiusTo, to + r1 * radiusTo, n0, n0, n1, colour, colour, colour);
        Triangle(from + r0 * radiusFrom, to + r1 * radiusTo, from + r1 * radiusFrom, n0, n1, n1, colour, colour,
                 colour);
        // Each cap is a fan around the centre of its end; a pointed end has no area to close.
        if (capFrom && radiusFrom > 0)
            Triangle(from, from + r0 * radiusFrom, from + r1 * radiusFrom, -axis, -axis, -axis, colour, colour, colour);
        if (capTo && radiusTo > 0)
            Triangle(to, to + r1 * radiusTo, to + r0 * radiusTo, axis, axis, axis, colour, colour, colour);
    }
}

void MeshBuilder::Sphere(Vec3 centre, Vec3 radii, int segments, Color colour, const Paint& paint) {
    segments = std::max(4, segments);
    // Half as many rings as segments keeps the angular steps equal, since the rings span only half
    // a turn.
    const int rings = std::max(2, segments / 2);
    auto point = [&](int i, int j, Vec3& p, Vec3& n) {
        const float theta = kPi * static_cast<float>(j) / static_cast<float>(rings);
        const float phi = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 unit(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
        p = centre + Vec3::Scale(unit, radii);
        // On a stretched sphere the normal is the unit direction divided by the radii, not the
        // direction from the centre. Radii (2, 1, 1) turn (0.707, 0.707, 0) into about (0.447,
        // 0.894, 0). The floor prevents division by zero on a flattened axis.
        n = Normalized(Vec3(unit.x / std::max(radii.x, 1e-6f), unit.y / std::max(radii.y, 1e-6f),
                            unit.z / std::max(radii.z, 1e-6f)));
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            Vec3 p[4], n[4];
            point(i, j, p[0], n[0]);
            point(i + 1, j, p[1], n[1]);
            point(i + 1, j + 1, p[2], n[2]);
            point(i, j + 1, p[3], n[3]);
            Color c[4];
            for (int k = 0; k < 4; ++k) c[k] = paint ? paint(p[k], n[k]) : colour;
            // At the poles two corners of the cell coincide, so the first ring drops this triangle
            // and the last ring drops the other. With 8 segments and 4 rings that leaves 48
            // triangles.
            if (j > 0) Triangle(p[0], p[1], p[2], n[0], n[1], n[2], c[0], c[1], c[2]);
            if (j + 1 < rings) Triangle(p[0], p[2], p[3], n[0], n[2], n[3], c[0], c[2], c[3]);
        }
}

void MeshBuilder::Torus(Vec3 centre, Vec3 axis, float radius, float thickness, int segments, Color colour) {
    segments = std::max(6, segments);
    // The round section gets a third of the ring's segments, so 24 gives 8, and never fewer than
    // 4.
    const int around = std::max(4, segments / 3);
    Vec3 u, v;
    Basis(axis, u, v);
    const Vec3 a = Normalized(axis);
    auto point = [&](int i, int j, Vec3& p, Vec3& n) {
        const float phi = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(around);
        const Vec3 out = u * std::cos(phi) + v * std::sin(phi);
        // `out` and `a` are perpendicular unit vectors, so this is already a unit vector and
        // `thickness` scales it directly.
        n = out * std::cos(theta) + a * std::sin(theta);
        p = centre + out * radius + n * thickness;
    };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < around; ++j) {
            Vec3 p[4], n[4];
            point(i, j, p[0], n[0]);
            point(i + 1, j, p[1], n[1]);
            point(i + 1, j + 1, p[2], n[2]);
            point(i, j + 1, p[3], n[3]);
            Triangle(p[0], p[1], p[2], n[0], n[1], n[2], colour, colour, colour);
            Triangle(p[0], p[2], p[3], n[0], n[2], n[3], colour, colour, colour);
        }
}

std::shared_ptr<engine::Mesh> MeshBuilder::Finish() {
    // Corners shared by neighbouring triangles become one vertex, so each is
    // shaded once.
    auto& m = *mesh_;
    // Position, normal and colour must all match bit for bit. A corner where the normal or colour
    // changes therefore stays split, which preserves hard edges and colour borders. The comparison
    // and the hash read the same bytes, so equal keys hash alike.
    struct Key {
        float v[10];
        bool operator==(const Key& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            // FNV-1a in 64 bits everywhere; size_t is 32 bits on the web.
            uint64_t h = 1469598103934665603ull;
            const auto* bytes = reinterpret_cast<const unsigned char*>(k.v);
            for (size_t i = 0; i < sizeof k.v; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
            // Folding the upper half down lets it still count where size_t holds only 32 bits.
            return static_cast<size_t>(h ^ (h >> 32));
        }
    };
    std::unordered_map<Key, uint32_t, Hash> seen;
    engine::Mesh merged;
    merged.name = m.name;
    merged.triangles.reserve(m.triangles.size());
    for (const uint32_t i : m.triangles) {
        const Vec3 p = m.vertices[i], n = m.normals[i];
        const Color c = m.colors[i];
        const Key key{{p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a}};
        // The current vertex count is the index a new vertex is about to get; a known key leaves
        // the map unchanged and yields its earlier index.
        auto [it, fresh] = seen.try_emplace(key, static_cast<uint32_t>(merged.vertices.size()));
        if (fresh) {
            merged.vertices.push_back(p);
            merged.normals.push_back(n);
            merged.colors.push_back(c);
            // Texture coordinates aren't part of the key, so a merged vertex keeps those of the
            // first corner seen.
            merged.uv.push_back(m.uv[i]);
        }
        merged.triangles.push_back(it->second);
    }
    m.vertices = std::move(merged.vertices);
    m.normals = std::move(merged.normals);
    m.colors = std::move(merged.colors);
    m.uv = std::move(merged.uv);
    m.triangles = std::move(merged.triangles);
    // Must follow the moves, so that the bounds come from the merged vertices.
    m.RecalculateBounds();
    return mesh_;
}
