#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsScene.h"

namespace engine {

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask) {
    std::vector<Collider*> out;
    PhysicsScene::Current().OverlapSphere(center, radius, layerMask, out);
    return out;
}

int Physics::OverlapSphereNonAlloc(Vec3 center, float radius, std::vector<Collider*>& results, int layerMask) {
    return PhysicsScene::Current().OverlapSphere(center, radius, layerMask, results);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return PhysicsScene::Current().Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    return PhysicsScene::Current().Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    std::vector<RaycastHit> out;
    PhysicsScene::Current().RaycastAll(origin, direction, maxDistance, layerMask, out);
    return out;
}

void Physics::SyncTransforms() { PhysicsScene::Current().SyncTransforms(); }

}  // namespace engine
