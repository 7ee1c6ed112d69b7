#pragma once
// The one-instance-for-the-whole-run rule: the first component of a kind to
// wake keeps itself and its object across scene changes; any later copy
// (a scene built again with the same object) removes its own object.
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {

// Call from Awake. True when `self` is (now) the instance; false when another
// one exists and `self`'s object is on its way out.
template <class T>
bool ClaimPersistentInstance(Ref<T>& instance, T* self) {
    if (instance && instance.get() != self) {
        GameObject::Destroy(&self->gameObject());
        return false;
    }
    instance = self;
    GameObject::DontDestroyOnLoad(&self->gameObject());
    return true;
}

}  // namespace engine
