#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    const uint64_t activation = world_->activeFlagsVersion_, hierarchy = Transform::hierarchyVersion();
    if (activeSeen_[0] == activation && activeSeen_[1] == hierarchy) return activeCached_;
    bool active = true;
    for (const Transform* t = &transform_; t && active; t = t->parent()) active = t->gameObject().activeSelf_;
    activeCached_ = active;
    activeSeen_[0] = activation;
    activeSeen_[1] = hierarchy;
    return active;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    ++world_->activeFlagsVersion_;
    OnHierarchyActiveMaybeChanged(wasActive);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActive) {
    bool nowActive = activeInHierarchy();
    if (nowActive == wasActive || pendingDestroy_) return;
    if (nowActive)
        world_->ActivateHierarchy(*this);
    else
        world_->DeactivateHierarchy(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    world_->OnAttached(raw);
}

GameObject* GameObject::Create(std::string n, Transform* parent) {
    return World::Current().CreateGameObject(std::move(n), parent);
}
GameObject* GameObject::Find(std::string_view n) { return World::Current().Find(n); }
GameObject* GameObject::FindWithTag(std::string_view t) { return World::Current().FindWithTag(t); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    return World::Current().FindGameObjectsWithTag(t);
}
GameObject* GameObject::Instantiate(const GameObject& original, Transform* parent) {
    return World::Current().Instantiate(original, parent);
}
void GameObject::Destroy(GameObject* object, double delaySeconds) {
    World::Current().Destroy(object, delaySeconds);
}
void GameObject::Destroy(Component* component) { World::Current().Destroy(component); }
void GameObject::DontDestroyOnLoad(GameObject* object) { World::Current().DontDestroyOnLoad(object); }

}  // namespace engine
