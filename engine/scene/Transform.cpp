#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/WorldReset.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
thread_local uint64_t transformChanges = 0;
thread_local uint64_t hierarchyChanges = 0;
// Advances on any change of a pose or a parent: the world poses kept are good for one value.
thread_local uint64_t poseVersion = 0;
// The thread's world may outlive the list at thread exit; transforms
// destroyed after it must not touch it.
thread_local bool changedListGone = false;
struct ChangedList {
    std::vector<Transform*> items;
    ~ChangedList() { changedListGone = true; }
};
thread_local ChangedList changedList;
std::vector<Transform*>& changedTransforms() { return changedList.items; }
// Each world's moved transforms are its own (a world's end takes its
// transforms, and so their entries, with it).
const WorldResetHook tradeChanged([] {}, [] {
    static thread_local std::vector<Transform*> aside;
    std::swap(changedList.items, aside);
});
}  // namespace

uint64_t Transform::changeCount() { return transformChanges; }
uint64_t Transform::hierarchyVersion() { return hierarchyChanges; }
void Transform::NoteHierarchyChanged() {
    ++hierarchyChanges;
    ++poseVersion;
}
const std::vector<Transform*>& Transform::changed() { return changedTransforms(); }

void Transform::ClearChanged() {
    for (Transform* t : changedTransforms()) t->changedSlot_ = -1;
    changedTransforms().clear();
}

uint64_t Transform::poseStamp() const {
    uint64_t stamp = ownChange_;
    for (const Transform* t = parent_; t; t = t->parent_) stamp = std::max(stamp, t->ownChange_);
    return stamp;
}

void Transform::Touch() {
    ownChange_ = ++transformChanges;
    ++poseVersion;
    if (changedSlot_ >= 0 || changedListGone) return;
    auto& list = changedTransforms();
    changedSlot_ = static_cast<int32_t>(list.size());
    list.push_back(this);
}

Transform::~Transform() {
    if (changedSlot_ < 0 || changedListGone) return;
    auto& list = changedTransforms();
    Transform* last = list.back();
    list[static_cast<size_t>(changedSlot_)] = last;
    last->changedSlot_ = changedSlot_;
    list.pop_back();
}

void Transform::RefreshWorld() const {
    if (worldStamp_ == poseVersion) return;
    if (parent_) {
        worldPosition_ = parent_->TransformPoint(localPosition_);
        worldRotation_ = (parent_->rotation() * localRotation_).normalized();
        worldScale_ = Vec3::Scale(parent_->lossyScale(), localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStamp_ = poseVersion;
}

Vec3 Transform::position() const {
    RefreshWorld();
    return worldPosition_;
}

void Transform::SetPosition(Vec3 p) {
    Store(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    RefreshWorld();
    return worldRotation_;
}

void Transform::SetRotation(Quat q) {
    Store(localRotation_, (parent_ ? Quat::Inverse(parent_->rotation()) * q : q).normalized());
}

Vec3 Transform::lossyScale() const {
    RefreshWorld();
    return worldScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return position() + rotation() * Vec3::Scale(lossyScale(), local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 local = Quat::Inverse(rotation()) * (world - position());
    Vec3 s = lossyScale();
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)};
}

void Transform::Translate(Vec3 delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 eulers, Space relativeTo) {
    Quat turn = Quat::Euler(eulers);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * turn);
    else
        SetRotation(turn * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat turn = Quat::AngleAxis(degrees, axis);
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    ++hierarchyChanges;
    Touch();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;  // would make a cycle
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    bool wasActive = gameObject_->activeInHierarchy();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    ++hierarchyChanges;
    Touch();
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
        Touch();
    }
    gameObject_->OnHierarchyActiveMaybeChanged(wasActive);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (!child->gameObject_->pendingDestroy() && child->gameObject_->name == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    ++hierarchyChanges;
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

}  // namespace engine
