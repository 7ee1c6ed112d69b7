#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetCenter(Vec3 c) {
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(Vec3 s) {
    size_ = s;
    ShapeChanged();
}

OrientedBox BoxCollider::ShapeInFrame(Vec3 position, Quat rotation, Vec3 lossyScale) const {
    return OrientedBox::FromFrame(position, rotation, lossyScale, center_, size_);
}

}  // namespace engine
