#pragma once
// The physics of one world: the colliders taking part, a hash of unit cells
// over their world boxes (so a probe on a board looks at one or two cells),
// the probes themselves, and the trigger and collision events of frame step 3.
//
// Poses are read lazily: every probe first re-reads the poses of the
// colliders below the transforms that changed since the last read, so a piece
// moved a moment ago is probed where it now stands, and a probe after a move
// costs what the move changed.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/physics/OrientedBox.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Object.h"
#include "engine/scene/Subsystem.h"
#include "engine/scene/Transform.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

class PhysicsScene : public Subsystem {
public:
    PhysicsScene();
    ~PhysicsScene() override;
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // The current world's physics (created on first use), and the same
    // without creating it.
    static PhysicsScene& Current();
    static PhysicsScene* Find();
    // The body a collider on `object` belongs to: the nearest enabled
    // Rigidbody on the object or an ancestor.
    static Rigidbody* FindBody(const GameObject& object);

    // Colliders call these from OnEnable/OnDisable and when their shape changes.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void MarkShapesDirty() {
        dirty_ = shapesDirty_ = true;
        ++version_;
        ForgetChanges();
    }
    void MarkBodiesDirty() { dirty_ = bodiesDirty_ = true; ++version_; }
    // Advances when colliders or bodies come or go, change shape or move
    // (a move shows once poses are re-read: call SyncTransforms first).
    uint64_t version() const { return version_; }
    // Advances when a collider comes or goes (not when one moves): a cache
    // keyed by what colliders stand where can tell a move from a loss.
    uint64_t rosterVersion() const { return roster_; }
    // The world boxes (before and after) of what moved, came or went since
    // `sinceVersion`, into `out`; false when that is no longer known (shapes
    // changed, or too much happened): then treat everything as changed.
    bool ChangedSince(uint64_t sinceVersion, std::vector<Bounds>& out) const;

    // Re-reads the poses of what moved since the last read.
    void SyncTransforms() {
        if (dirty_ || !Transform::changed().empty()) Sync();
    }

    // Colliders touching the sphere, in creation order, into `out` (cleared
    // first; its storage is reused). Returns how many.
    int OverlapSphere(Vec3 center, float radius, int layerMask, std::vector<Collider*>& out);
    // The nearest collider entered within maxDistance along the ray; colliders
    // containing the origin are skipped. Equal distances go to the older collider.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit* hit);
    // Every collider entered within maxDistance, nearest first.
    int RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, std::vector<RaycastHit>& out);

    int colliderCount() const { return static_cast<int>(proxies_.size()); }

    void OnPhysicsPhase() override;

private:
    // The local pose of one transform between a collider and its root, as
    // last read: when none changed, neither did the collider's world pose.
    struct Link {
        const Transform* transform = nullptr;
        Vec3 position, scale;
        Quat rotation;
    };
    static constexpr int kMaxLinks = 4;
    struct Proxy {
        Collider* collider = nullptr;  // registered colliders unregister before they go
        const Transform* transform = nullptr;
        uint64_t order = 0;
        Link links[kMaxLinks];
        int linkCount = 0;             // 0: read the pose afresh next time
        Vec3 worldPosition, worldScale;
        Quat worldRotation;
        OrientedBox box;
        Vec3 lo, hi;                   // world bounds, padded a little
        int32_t c0[3] = {0, 0, 0};     // cell range, inclusive
        int32_t c1[3] = {0, 0, 0};
        bool big = false;              // too many cells or off the grid: tested by every query
        Rigidbody* body = nullptr;
        GameObject* hitObject = nullptr;
        uint32_t stamp = 0;            // last query that looked at it
    };
    struct Cell {
        uint64_t key;
        std::vector<uint32_t> items;  // proxy indices in creation order
    };
    struct Pair {
        uint64_t orderA, orderB;  // orderA < orderB
        Ref<Collider> a, b;
    };
    enum class EventType { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };
    struct Event {
        uint64_t orderA, orderB;
        EventType type;
        Ref<Collider> a, b;
    };

    void Sync();
    // Re-reads one proxy's pose if it changed (or every shape when shapes
    // changed); `rebuild` is set when the cells must be built afresh.
    void UpdateProxy(uint32_t index, bool& rebuild);
    // Proxies of the colliders at and below `t`, once each, into moved_.
    void CollectMoved(const Transform& t, uint32_t stamp);
    uint32_t IndexOf(const Collider& collider) const;
    static bool PoseUnchanged(const Proxy& p);
    static void ReadPose(Proxy& p);
    void RebuildHash();
    Cell& CellFor(uint64_t key);
    // Moves one proxy from the cells it was in to the ones it is in now.
    void MoveInCells(uint32_t index, const int32_t oldC0[3], const int32_t oldC1[3]);
    const Cell* FindCell(int32_t x, int32_t y, int32_t z) const;
    uint32_t NextStamp();
    template <class Visit>
    void WalkRay(Vec3 origin, Vec3 direction, float maxDistance, Visit& visit);
    void FindPairs(std::vector<Pair>& triggers, std::vector<Pair>& collisions);
    void Deliver(Collider& self, Collider& other, EventType type);

    std::vector<Proxy> proxies_;  // in creation order
    std::vector<uint32_t> bigs_;  // proxies kept out of the cells
    std::vector<Cell> cells_;     // open addressing, power-of-two size, at most half used
    uint32_t cellShift_ = 64;
    size_t usedCells_ = 0;        // keys in cells_, empty lists included
    Vec3 gridLo_, gridHi_;         // bounds of every proxy in the cells
    bool hasGrid_ = false;
    uint32_t stamp_ = 0;
    std::vector<uint32_t> candidates_;

    // The registered colliders on each transform, to find what a move moved.
    std::unordered_map<const Transform*, std::vector<Collider*>> collidersOn_;
    std::vector<uint32_t> moved_;
    uint64_t version_ = 1;
    uint64_t roster_ = 1;
    struct Change {
        uint64_t version;
        Vec3 lo, hi;
    };
    void LogChange(Vec3 lo, Vec3 hi);
    void ForgetChanges() {
        changes_.clear();
        changesFrom_ = version_;
    }
    std::vector<Change> changes_;
    uint64_t changesFrom_ = 1;  // the log holds every change after this version
    bool dirty_ = true;
    bool structureDirty_ = true;
    bool shapesDirty_ = true;
    bool bodiesDirty_ = true;

    std::vector<Pair> triggerPairs_, collisionPairs_;
    std::vector<Pair> newTriggers_, newCollisions_;
};

}  // namespace engine
