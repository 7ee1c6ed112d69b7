#pragma once
// A box in its object's space: `center` and `size` are scaled, turned and
// moved with the object, so the world shape is an oriented box.
#include "engine/core/Vec3.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;

    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);
    Vec3 size() const { return size_; }
    void SetSize(Vec3 s);

    OrientedBox ShapeInFrame(Vec3 position, Quat rotation, Vec3 lossyScale) const override;

private:
    Vec3 center_ = Vec3::zero();
    Vec3 size_ = Vec3::one();
};

}  // namespace engine
