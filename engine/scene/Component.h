#pragma once
// Base of every behaviour. The hooks run in the order the World's frame
// fixes; a component is configured through its public fields.
#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_), updates_(other.updates_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Destroyed this frame; gone at its end.
    bool pendingDestroy() const { return pendingDestroy_; }
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Starts a sequence owned by this component's object; its first part runs now.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(const SequenceHandle& handle);
    // Stops every sequence this component started.
    void StopAllSequences();

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool pendingDestroy_ = false;
    bool updates_ = true;  // its class has an Update of its own
    std::unique_ptr<Component> (*clone_)(const Component&) = nullptr;
};

namespace detail {
// Whether T (or a base below Component) declares Update; an Update that
// cannot be named from here counts as one.
template <class T, class = void>
struct HasOwnUpdate : std::true_type {};
template <class T>
struct HasOwnUpdate<T, std::enable_if_t<std::is_same_v<decltype(&T::Update), void (Component::*)()>>>
    : std::false_type {};
}  // namespace detail

}  // namespace engine
