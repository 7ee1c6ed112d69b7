#pragma once
// Position, rotation and scale of a game object, relative to its parent, and
// the ordered list of its children.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    ~Transform() override;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    // Local values, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { Store(localPosition_, p); }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) { Store(localRotation_, q.normalized()); }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { Store(localRotation_, Quat::Euler(e)); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { Store(localScale_, s); }

    // World values.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 lossyScale() const;

    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }

    // Moves by `delta`, taken in the object's own axes (Self) or world axes.
    void Translate(Vec3 delta, Space relativeTo = Space::Self);
    void Rotate(Vec3 eulers, Space relativeTo = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Quat::Inverse(rotation()) * world; }

    // Advances whenever any transform of this thread's world changes (pose or
    // parent), so caches such as the physics index know when to re-read poses.
    static uint64_t changeCount();
    // The transforms whose own pose or parent changed since the last
    // ClearChanged, each once (their children moved with them). Lets a cache
    // re-read only the subtrees that moved; destroyed transforms leave it.
    static const std::vector<Transform*>& changed();
    static void ClearChanged();
    // Advances whenever a parent or a sibling order changes on this thread.
    static uint64_t hierarchyVersion();
    // The change count at which this transform's world pose last may have
    // changed: its own pose or parent, or an ancestor's. Something placed by
    // this transform (a renderer's world box) stays good while it is the same,
    // however much the rest of the world moves.
    uint64_t poseStamp() const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, as re-parenting on a board must not move things.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    bool IsChildOf(const Transform& other) const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // The first direct child with this name, or a path "a/b" below this one.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

private:
    void Touch();
    // A set that leaves every bit as it was is no change, so the caches
    // that watch for moves (physics, shadows) have nothing to re-read.
    template <typename T>
    void Store(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        Touch();
    }
    static void NoteHierarchyChanged();
    friend class GameObject;
    friend class World;
    void DetachFromParent();

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_ = Quat::identity();
    Vec3 localScale_ = Vec3::one();
    int32_t changedSlot_ = -1;  // index in changed(), or -1
    uint64_t ownChange_ = 0;    // changeCount() at this transform's last own change

    // World pose as last worked out, good while no transform of the thread has
    // changed since: boards read the poses of deep hierarchies far more often
    // than anything moves, and each read walks every parent.
    void RefreshWorld() const;
    mutable uint64_t worldStamp_ = ~uint64_t{0};
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_;
};

}  // namespace engine
