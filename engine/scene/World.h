#pragma once
// One world of objects, sequences, scenes and subsystems per thread. Every
// engine service and every static field of the game belongs to the world of
// the thread that uses it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/Subsystem.h"

namespace engine {

namespace detail {
struct SequenceRecord;
}

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    // Destroys the current world (its objects' OnDisable/OnDestroy run) and
    // returns every registered static to its initial value.
    static void Reset();
    // Trades the current world (and every per-world static) with `aside`,
    // which may be empty: the turns of a GuestWorld.
    static void Trade(std::unique_ptr<World>& aside);

    // One frame, in the fixed order: time, input, physics, Start, Update,
    // sequences, render, end-of-frame sequences, destruction, scene load.
    void Frame(float dt);
    // Runs frames of `dt` until `seconds` of unscaled time have passed.
    void Advance(double seconds, float dt = 1.0f / 60.0f);

    // Objects.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    void Destroy(GameObject* object, double delaySeconds = 0);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // Every live object in creation order, inactive ones included.
    std::vector<GameObject*> AllObjects() const;

    // Objects in creation order, each object's components in order. The
    // components of each type asked for are kept in a list that is made again
    // only after components come or go, so a search per frame costs what it finds.
    // Advance when a component comes or goes, and when an object becomes
    // active or inactive in the hierarchy: caches of the scene check them.
    uint64_t componentsVersion() const { return componentsVersion_; }
    uint64_t activationVersion() const { return activationVersion_; }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const TypedComponent& c : ComponentsOf(typeid(T), &Cast<T>))
            if (Found(*c.component, includeInactive)) return static_cast<T*>(c.typed);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const TypedComponent& c : ComponentsOf(typeid(T), &Cast<T>))
            if (Found(*c.component, includeInactive)) out.push_back(static_cast<T*>(c.typed));
        return out;
    }

    // While a build scope is open, new components wait to wake until it
    // closes, so builders can set their fields first. Scene builds run in one.
    void BeginBuild();
    void EndBuild();

    // Sequences.
    // `by` (optional) is the component that started it: its destruction stops it too.
    SequenceHandle StartSequence(Sequence sequence, GameObject* owner, Component* by = nullptr);
    void StopSequence(const SequenceHandle& handle);
    void StopSequencesOf(const GameObject* owner);
    void StopSequencesStartedBy(const Component* component);
    int runningSequenceCount() const;

    // Subsystems, created on first use.
    template <class T>
    T& Get() {
        auto it = subsystemIndex_.find(std::type_index(typeid(T)));
        if (it != subsystemIndex_.end()) return static_cast<T&>(*subsystems_[it->second]);
        subsystems_.push_back(std::make_unique<T>());
        subsystemIndex_[std::type_index(typeid(T))] = subsystems_.size() - 1;
        return static_cast<T&>(*subsystems_.back());
    }
    template <class T>
    T* Find() const {
        auto it = subsystemIndex_.find(std::type_index(typeid(T)));
        return it == subsystemIndex_.end() ? nullptr : static_cast<T*>(subsystems_[it->second].get());
    }

    // Time (see Time.h for the game-facing view).
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double timeSinceLevelLoad() const { return timeSinceLevelLoad_; }
    float timeScale = 1.0f;
    uint64_t frameCount() const { return frameCount_; }
    // Advances at the start of each frame and of its end-of-frame step; a wait
    // remembers it so a sequence never resumes in the step that made it wait.
    uint64_t phaseStamp() const { return phase_; }

    // Scenes (see Scenes.h).
    int RegisterScene(const std::string& name, SceneBuilder build);
    bool SceneExists(const std::string& name) const;
    std::optional<std::string> SceneNameAt(int buildIndex) const;
    int SceneBuildIndex(const std::string& name) const;
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Builds a scene now, replacing the current one: for tools and tests that
    // start a world on a given scene.
    void LoadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    std::optional<std::string> pendingSceneLoad() const;
    int AddSceneLoadedListener(std::function<void(const std::string&)> listener);
    void RemoveSceneLoadedListener(int id);

    bool quitRequested = false;

private:
    friend class GameObject;
    friend class Component;

    struct TypedComponent {
        Component* component;
        void* typed;  // the same component as the type asked for
    };
    struct TypeList {
        uint64_t version = 0;
        std::vector<TypedComponent> items;
    };
    template <class T>
    static void* Cast(Component* c) {
        return static_cast<void*>(dynamic_cast<T*>(c));
    }
    const std::vector<TypedComponent>& ComponentsOf(std::type_index type, void* (*cast)(Component*)) const;
    static bool Found(const Component& c, bool includeInactive);

    void Register(GameObject* object);
    void OnAttached(Component* component);
    void WakeComponent(Component* component);
    void ActivateHierarchy(GameObject& object);    // became active in hierarchy
    void DeactivateHierarchy(GameObject& object);  // became inactive in hierarchy
    void SetComponentEnabled(Component* component, bool enabled);
    void MarkForDestroy(GameObject& object);
    void DestroyPending();
    void DestroyNow(GameObject& object);
    void RunStarts();
    void RunUpdates();
    void ResumeSequences(bool endOfFrame);
    void CompactSequences();
    void ResumeRecord(detail::SequenceRecord& record);
    void PerformSceneLoad(const std::string& name);
    GameObject* CloneRecursive(const GameObject& original, Transform* parent,
                               std::vector<Component*>& woken);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order
    std::vector<Component*> unstarted_;   // those not started yet, creation order
    std::vector<Component*> updating_;    // those with an Update, creation order
    uint64_t componentsVersion_ = 1;
    uint64_t activationVersion_ = 1;
    uint64_t activeFlagsVersion_ = 1;  // any object's own active flag changed
    mutable std::unordered_map<std::type_index, TypeList> typeLists_;
    std::vector<Component*> pendingWake_;
    int buildDepth_ = 0;
    uint64_t nextCreationOrder_ = 0;
    bool anyPendingDestroy_ = false;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;

    std::vector<std::unique_ptr<detail::SequenceRecord>> sequences_;
    uint64_t nextSequenceOrder_ = 0;

    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::type_index, size_t> subsystemIndex_;

    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double timeSinceLevelLoad_ = 0;
    uint64_t frameCount_ = 0;
    uint64_t phase_ = 0;

    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };
    std::vector<SceneEntry> scenes_;
    std::string activeScene_;
    std::optional<std::string> requestedLoad_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> loadedListeners_;
    int nextListenerId_ = 1;
};

}  // namespace engine
