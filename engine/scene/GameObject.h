#pragma once
// A named object in the scene: a transform, a tag, a layer, an active flag and
// its components. Owned by the World; components keep `Ref`s to it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

class GameObject : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool pendingDestroy() const { return pendingDestroy_; }

    // Adds a component; it wakes at once unless the world is building a scene
    // (then it wakes when the build ends, after its fields are set).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        if constexpr (std::is_copy_constructible_v<T>) {
            component->clone_ = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        }
        // Components without an Update of their own are not visited each frame.
        component->updates_ = detail::HasOwnUpdate<T>::value;
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSelfAndChildren(includeInactive, [&](const GameObject& go) {
            if (!found) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSelfAndChildren(includeInactive, [&](const GameObject& go) {
            for (T* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // World shortcuts, all acting on World::Current().
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    static void Destroy(GameObject* object, double delaySeconds = 0);
    static void Destroy(Component* component);
    static void DontDestroyOnLoad(GameObject* object);

private:
    friend class World;
    friend class Component;
    friend class Transform;
    GameObject(World& world, std::string name);
    // After a re-parent: wakes or sleeps the subtree if its active state changed.
    void OnHierarchyActiveMaybeChanged(bool wasActive);

    void Attach(std::unique_ptr<Component> component);
    // Visitor returns false to stop.
    template <class F>
    bool VisitSelfAndChildren(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform_.children())
            if (!child->gameObject().VisitSelfAndChildren(includeInactive, visit)) return false;
        return true;
    }

    World* world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    // activeInHierarchy as last worked out, while no object's active flag and
    // no parent has changed since.
    mutable bool activeCached_ = false;
    mutable uint64_t activeSeen_[2] = {0, 0};
    bool pendingDestroy_ = false;
    bool persistent_ = false;
    uint64_t creationOrder_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
