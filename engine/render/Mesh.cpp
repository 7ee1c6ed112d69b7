#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
        lo = Vec3::Min(lo, v);
        hi = Vec3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

// a, b, c, d clockwise seen from the side `normal` points to.
void Mesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    auto base = static_cast<uint32_t>(vertices.size());
    for (Vec3 v : {a, b, c, d}) {
        vertices.push_back(v);
        normals.push_back(normal);
    }
    for (Vec2 t : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}) uv.push_back(t);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) triangles.push_back(base + i);
}

std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vec3 h = size * 0.5f;
    // Each face seen from outside: lower-left, upper-left, upper-right, lower-right.
    m->AddQuad({-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, Vec3::back());
    m->AddQuad({h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, Vec3::forward());
    m->AddQuad({-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, Vec3::left());
    m->AddQuad({h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, Vec3::right());
    m->AddQuad({-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, Vec3::up());
    m->AddQuad({-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, Vec3::down());
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(Vec2 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    m->AddQuad({-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}, Vec3::back());
    m->RecalculateBounds();
    return m;
}

namespace {
Vec3 Around(float radius, float y, int i, int segments) {
    float a = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(segments);
    return {radius * std::cos(a), y, radius * std::sin(a)};
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    float hy = height * 0.5f;
    for (int i = 0; i < segments; ++i) {
        Vec3 a0 = Around(radius, -hy, i, segments), a1 = Around(radius, -hy, i + 1, segments);
        Vec3 b0 = Around(radius, hy, i, segments), b1 = Around(radius, hy, i + 1, segments);
        Vec3 n = Around(1, 0, i, segments) + Around(1, 0, i + 1, segments);
        m->AddQuad(a1, b1, b0, a0, n.normalized());
        // Caps as fans of thin quads meeting at the axis.
        m->AddQuad({0, hy, 0}, b0, b1, {0, hy, 0}, Vec3::up());
        m->AddQuad({0, -hy, 0}, a1, a0, {0, -hy, 0}, Vec3::down());
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Tube(float outerRadius, float innerRadius, float height, int segments) {
    segments = std::max(3, segments);
    innerRadius = Mathf::Clamp(innerRadius, 0.0f, outerRadius);
    auto m = std::make_shared<Mesh>();
    m->name = "Tube";
    float hy = height * 0.5f;
    for (int i = 0; i < segments; ++i) {
        Vec3 oa0 = Around(outerRadius, -hy, i, segments), oa1 = Around(outerRadius, -hy, i + 1, segments);
        Vec3 ob0 = Around(outerRadius, hy, i, segments), ob1 = Around(outerRadius, hy, i + 1, segments);
        Vec3 ia0 = Around(innerRadius, -hy, i, segments), ia1 = Around(innerRadius, -hy, i + 1, segments);
        Vec3 ib0 = Around(innerRadius, hy, i, segments), ib1 = Around(innerRadius, hy, i + 1, segments);
        Vec3 n = (Around(1, 0, i, segments) + Around(1, 0, i + 1, segments)).normalized();
        m->AddQuad(oa1, ob1, ob0, oa0, n);
        m->AddQuad(ia0, ib0, ib1, ia1, -n);
        m->AddQuad(ib0, ob0, ob1, ib1, Vec3::up());
        m->AddQuad(ia1, oa1, oa0, ia0, Vec3::down());
    }
    m->RecalculateBounds();
    return m;
}

}  // namespace engine
