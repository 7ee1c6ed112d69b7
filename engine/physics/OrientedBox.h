#pragma once
// A box in world space with its own axes: a box collider after its object's
// position, rotation and scale are applied. The geometry that probes and
// contact events rest on.
#include "engine/core/Bounds.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace engine {

struct OrientedBox {
    Vec3 center;
    Vec3 axisX{1, 0, 0}, axisY{0, 1, 0}, axisZ{0, 0, 1};  // unit, orthogonal
    Vec3 halfSize;                                        // along the three axes, >= 0

    // A box of `size` around local point `localCenter` of a frame at `position`
    // turned by `rotation` and scaled by `scale` (negative scales mirror, which a
    // box does not notice).
    static OrientedBox FromFrame(Vec3 position, Quat rotation, Vec3 scale, Vec3 localCenter, Vec3 size);

    Bounds bounds() const;
    // The point of the box nearest to p (p itself when inside).
    Vec3 ClosestPoint(Vec3 p) const;
    // Closed box: the surface counts as inside.
    bool Contains(Vec3 p) const;
    // The sphere touches the box (a touching surface counts).
    bool OverlapsSphere(Vec3 sphereCenter, float radius) const;

    // Where a ray from `origin` along unit `direction` enters the box: distance
    // and outward face normal. A ray that starts strictly inside the box does
    // not enter it and misses; one starting on the surface and going in enters
    // at distance 0.
    bool Raycast(Vec3 origin, Vec3 direction, float& distance, Vec3& normal) const;

    // The boxes share a volume thicker than `tolerance` (separating-axis test).
    // Boxes that only touch do not overlap.
    static bool Overlap(const OrientedBox& a, const OrientedBox& b, float tolerance = 1e-4f);
};

}  // namespace engine
