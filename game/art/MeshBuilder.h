#pragma once
// Builds the board's meshes from simple parts (boxes with rounded edges,
// tubes, cylinders, spheres, rings), each part coloured per vertex so one
// material tints a whole shape while its shading and details stay. Parts are
// placed by a centre and an axis; triangles come out wound the way the
// renderer expects, whatever order a part lists its corners in.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/render/Mesh.h"

class MeshBuilder {
public:
    explicit MeshBuilder(std::string name);

    // Shade and noise of a vertex from its position (for hedges, stone...).
    using Paint = std::function<engine::Color(engine::Vec3 position, engine::Vec3 normal)>;
    // How far a vertex moves out along its normal (bumpy surfaces).
    using Bump = std::function<float(engine::Vec3 position)>;

    // One triangle; `normal` is the side it faces (the winding follows it).
    void Triangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 na, engine::Vec3 nb, engine::Vec3 nc,
                  engine::Color ca, engine::Color cb, engine::Color cc);
    void Quad(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, engine::Vec3 normal, engine::Color colour);

    // A box between `lo` and `hi` whose edges are rounded by `radius`, each
    // face cut into `steps` x `steps` pieces (more give rounder edges and
    // finer noise).
    // Faces can be left out where nothing ever sees them (`faces`: a bit per
    // face, kLeft, kRight...).
    static constexpr unsigned kLeft = 1, kRight = 2, kBottom = 4, kTop = 8, kBack = 16, kForward = 32, kAll = 63;
    void RoundedBox(engine::Vec3 lo, engine::Vec3 hi, float radius, int steps, engine::Color colour,
                    const Paint& paint = nullptr, const Bump& bump = nullptr, unsigned faces = kAll);
    // An open tube along `from` -> `to`: outer and inner walls and ring ends.
    void Tube(engine::Vec3 from, engine::Vec3 to, float outer, float inner, int segments, engine::Color outside,
              engine::Color inside);
    // A closed cylinder (or cone: radius at `from` and at `to`).
    void Cylinder(engine::Vec3 from, engine::Vec3 to, float radiusFrom, float radiusTo, int segments,
                  engine::Color colour, bool capFrom = true, bool capTo = true);
    void Sphere(engine::Vec3 centre, engine::Vec3 radii, int segments, engine::Color colour, const Paint& paint = nullptr);
    // A ring around `axis` through `centre`: `radius` to the middle of its
    // round section of radius `thickness`.
    void Torus(engine::Vec3 centre, engine::Vec3 axis, float radius, float thickness, int segments,
               engine::Color colour);

    bool empty() const { return mesh_->vertices.empty(); }
    std::shared_ptr<engine::Mesh> Finish();

    // Two unit vectors at right angles to `axis` and to each other.
    static void Basis(engine::Vec3 axis, engine::Vec3& u, engine::Vec3& v);

private:
    std::shared_ptr<engine::Mesh> mesh_;
};
