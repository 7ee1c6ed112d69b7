#pragma once
// Probes of the current world's physics. Probes always see the transforms as
// they are now, also those moved earlier in the same frame.
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Vec3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

namespace Physics {

inline constexpr int kIgnoreRaycastLayer = LayerMask::kIgnoreRaycastLayer;
inline constexpr int kAllLayers = LayerMask::kAllLayers;
inline constexpr int kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;

// Colliders (triggers included) touching the sphere, in creation order.
// Like a cell probe, it looks at every layer unless given a mask.
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = kAllLayers);
// The same into `results` (cleared first), reusing its storage; returns the count.
int OverlapSphereNonAlloc(Vec3 center, float radius, std::vector<Collider*>& results,
                                 int layerMask = kAllLayers);

// The nearest collider (triggers included) the ray enters within
// maxDistance; colliders that contain the origin are not reported. A zero
// direction or a negative distance hits nothing.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Mathf::kInfinity,
                    int layerMask = kDefaultRaycastLayers);
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Mathf::kInfinity,
                    int layerMask = kDefaultRaycastLayers);
// Every collider the ray enters within maxDistance, nearest first.
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = Mathf::kInfinity,
                                          int layerMask = kDefaultRaycastLayers);

// Re-reads collider poses now (probes do this by themselves when needed).
void SyncTransforms();

}  // namespace Physics

}  // namespace engine
