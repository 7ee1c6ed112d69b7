#pragma once
// Triangle mesh data for MeshRenderer, with procedural builders for the
// shapes the game is made of. Triangles wind clockwise seen from the front
// (the camera looks along +z).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {

class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;  // empty: white
    std::vector<uint32_t> triangles;

    // Cached; call after changing vertices (the builders do).
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();

    // Centred on the origin.
    static std::shared_ptr<Mesh> Box(Vec3 size = Vec3::one());
    // In the x-y plane, facing -z (towards a camera looking along +z).
    static std::shared_ptr<Mesh> Quad(Vec2 size = Vec2::one());
    // Along y, centred on the origin, with caps.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
    // A pipe along y: outer and inner walls and ring-shaped ends.
    static std::shared_ptr<Mesh> Tube(float outerRadius = 0.5f, float innerRadius = 0.35f, float height = 1.0f,
                                      int segments = 16);

private:
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal);
    Bounds bounds_;
};

}  // namespace engine
