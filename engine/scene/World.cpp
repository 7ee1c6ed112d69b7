/*
 * Keeps a thread's game world and moves it forward one frame at a time. Objects own their
 * components, while the world holds flat lists of raw component pointers that Frame walks to start
 * and update them. Destroying sets a mark first; the memory goes later in DestroyPending, which
 * runs the closing hooks and then clears the lists, so pointers stay usable in between. Sequences
 * are coroutines with a record each: awaiters write into the current record what it waits for, and
 * Frame resumes it once that has come. Scene loads asked for during a frame happen at its end,
 * through the same destruction path and then a build scope.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/WorldReset.h"
#include "engine/scene/Time.h"

namespace engine {

namespace detail {

// Bookkeeping for one running coroutine. The world holds it by unique_ptr, so its address stays
// the same when the list of sequences grows while this one is on the stack.
struct SequenceRecord {
    enum class Wait { None, NextFrame, Seconds, EndOfFrame, Handle };

    uint64_t order = 0;
    Ref<GameObject> owner;
    // Tells a sequence that never had an owner from one whose owner is gone, since the Ref reads
    // null in both cases. Only the second must be stopped. hasComponent does the same for the
    // starter.
    bool hasOwner = false;
    Ref<Component> component;
    bool hasComponent = false;
    // The outermost coroutine, which the record owns and destroys. leaf is the one to resume: if A
    // awaits a nested B, top stays A while leaf is B, and leaf goes back to A when B ends.
    Sequence::Handle top;
    coro::coroutine_handle<> leaf;
    Wait wait = Wait::None;
    double until = 0;       // scaled time a Seconds wait ends at
    uint64_t frameSet = 0;  // frame in which the wait began
    uint64_t phaseSet = 0;  // phase stamp in which the wait began
    SequenceHandle waitFor;
    // Shared with the handles given out, so a handle can still ask whether the sequence runs after
    // the record has been deleted.
    std::shared_ptr<SequenceState> state = std::make_shared<SequenceState>();
    // Stopping only sets this flag. The coroutine frame is destroyed later by CompactSequences,
    // and not while executing is set, because a sequence may stop itself.
    bool stopped = false;
    bool executing = false;
    bool transferPending = false;  // leaf changed hands; resume it at once
};

namespace {
// The sequence being resumed on this thread, through which awaiters find the record to write to.
// It is null outside sequences, and the setters below then do nothing.
thread_local SequenceRecord* currentRecord = nullptr;
}

SequenceRecord* CurrentSequenceRecord() { return currentRecord; }

// Resumes nothing itself: it names the next coroutine and leaves the resuming to the loop in
// ResumeRecord once the present one has suspended.
void TransferTo(SequenceRecord* record, coro::coroutine_handle<> next) {
    if (!record) return;
    record->leaf = next;
    record->transferPending = true;
}

// Stamps both frame and phase, because ResumeSequences compares the frame for ordinary waits and
// the phase for end-of-frame waits.
static void SetWait(SequenceRecord* record, SequenceRecord::Wait wait) {
    if (!record) return;
    World& world = World::Current();
    record->wait = wait;
    record->frameSet = world.frameCount();
    record->phaseSet = world.phaseStamp();
}

void SetWaitNextFrame(SequenceRecord* record) { SetWait(record, SequenceRecord::Wait::NextFrame); }

// The end is fixed when the wait begins: at time 2.0 a wait of 0.5 ends at 2.5. Even a wait of
// zero lasts until the next frame, because of the frame stamp.
void SetWaitSeconds(SequenceRecord* record, double seconds) {
    SetWait(record, SequenceRecord::Wait::Seconds);
    if (record) record->until = World::Current().time() + seconds;
}

void SetWaitEndOfFrame(SequenceRecord* record) { SetWait(record, SequenceRecord::Wait::EndOfFrame); }

}  // namespace detail

// The coroutine argument is not needed, as the record's leaf already names what to resume.
void WaitFor::await_suspend(coro::coroutine_handle<>) const noexcept {
    auto* record = detail::CurrentSequenceRecord();
    detail::SetWait(record, detail::SequenceRecord::Wait::Handle);
    if (record) record->waitFor = handle;
}

namespace {
thread_local std::unique_ptr<World> currentWorld;
// Scaled time accumulates in double; a wait counts as over within this margin
// so that sums of frame times do not miss the frame they were meant to end in.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

World::World() = default;

World::~World() {
    // Coroutine frames go before the objects, since their locals may still refer to them. Clearing
    // running tells outside handles that the sequence is over. No OnDisable or OnDestroy is called
    // from here; Reset runs those beforehand.
    for (auto& record : sequences_) {
        record->state->running = false;
        if (record->top) record->top.destroy();
    }
    sequences_.clear();
    // Children first is not needed: objects do not own each other.
    objects_.clear();
}

World& World::Current() {
    // Made on first use, so a thread needs no setup call and the reference is valid even after
    // Trade has left the slot empty.
    if (!currentWorld) currentWorld = std::make_unique<World>();
    return *currentWorld;
}

void World::Reset() {
    if (currentWorld) {
        World& w = *currentWorld;
        // Marks persistent objects too. The hooks run while this world is still the current one,
        // so calls they make to World::Current() reach it and not a new one.
        for (auto& go : w.objects_) w.MarkForDestroy(*go);
        w.DestroyPending();
        currentWorld.reset();
    }
    RunWorldResets();
    currentWorld = std::make_unique<World>();
}

void World::Trade(std::unique_ptr<World>& aside) {
    // The world and the per-world statics must change over together, or code would see one world's
    // objects with another's statics.
    std::swap(currentWorld, aside);
    RunWorldTrades();
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = object.get();
    raw->creationOrder_ = nextCreationOrder_++;
    objects_.push_back(std::move(object));
    if (parent) raw->transform_.SetParent(parent, false);
    return raw;
}

const std::vector<World::TypedComponent>& World::ComponentsOf(std::type_index type,
                                                             void* (*cast)(Component*)) const {
    TypeList& list = typeLists_[type];
    // A new list has version 0 while the world's count begins at 1, so the first request fills it.
    // The cast pointer is kept beside the component because with multiple inheritance the two
    // addresses can differ.
    if (list.version != componentsVersion_) {
        list.items.clear();
        for (const auto& go : objects_)
            for (const auto& c : go->components_)
                if (void* typed = cast(c.get())) list.items.push_back({c.get(), typed});
        list.version = componentsVersion_;
    }
    return list.items;
}

// Marking or deactivating does not renew the cached lists, so each search has to filter out dying
// and inactive components here.
bool World::Found(const Component& c, bool includeInactive) {
    const GameObject& go = *c.gameObject_;
    return !c.pendingDestroy_ && !go.pendingDestroy_ && (includeInactive || go.activeInHierarchy());
}

// The lists are appended to in order of attachment, which gives the order of Start and Update. A
// component on an inactive object is listed but not woken; ActivateHierarchy does that later.
void World::OnAttached(Component* component) {
    ++componentsVersion_;
    components_.push_back(component);
    unstarted_.push_back(component);
    if (component->updates_) updating_.push_back(component);
    if (buildDepth_ > 0)
        pendingWake_.push_back(component);
    else if (component->gameObject().activeInHierarchy())
        WakeComponent(component);
}

// Awake runs once, even for a disabled component, while OnEnable needs it enabled on an active
// object. Each flag is set before its hook, so a hook that leads back here does not run it twice.
void World::WakeComponent(Component* c) {
    if (c->pendingDestroy_ || c->gameObject_->pendingDestroy_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // All conditions are read after Awake, which may have disabled, deactivated or destroyed the
    // component.
    if (c->enabled_ && !c->enabledCalled_ && c->gameObject_->activeInHierarchy() && !c->pendingDestroy_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
    // Scopes nest, and only the outermost close wakes anything: a scene build holds depth 1, an
    // Instantiate inside it goes to 2 and back to 1, and its components wait for the scene to
    // finish. A close without an open is ignored.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    std::vector<Component*> waking;
    // Taking the list away first lets an Awake open a build scope of its own, which then fills an
    // empty list and not the one being walked.
    waking.swap(pendingWake_);
    for (Component* c : waking)
        if (c->gameObject_->activeInHierarchy()) WakeComponent(c);
}

void World::ActivateHierarchy(GameObject& object) {
    ++activationVersion_;
    std::vector<Component*> list;
    // Collect first: hooks may change the hierarchy under us.
    std::vector<GameObject*> objects;
    auto collect = [&](auto& self, GameObject& go) -> void {
        // A child whose own flag is off stays inactive whatever its parents do, so its whole
        // branch is left out.
        if (!go.activeSelf_) return;
        objects.push_back(&go);
        for (Transform* child : go.transform_.children()) self(self, child->gameObject());
    };
    collect(collect, object);
    for (GameObject* go : objects)
        for (auto& c : go->components_) list.push_back(c.get());
    for (Component* c : list) {
        // A hook of an earlier component may have switched this object off again.
        if (!c->gameObject_->activeInHierarchy()) continue;
        // Inside a build, components not yet awake are queued, and the search avoids a second
        // entry for those OnAttached has queued already. Components that are awake get their
        // OnEnable at once.
        if (buildDepth_ > 0 && !c->awoken_) {
            if (std::find(pendingWake_.begin(), pendingWake_.end(), c) == pendingWake_.end())
                pendingWake_.push_back(c);
            continue;
        }
        WakeComponent(c);
    }
}

void World::DeactivateHierarchy(GameObject& object) {
    ++activationVersion_;
    std::vector<Component*> list;
    auto collect = [&](auto& self, GameObject& go) -> void {
        // The starting object is visited whatever its own flag says. Below it, a child that is off
        // itself was already inactive, so its branch has nothing to report.
        if (&go != &object && !go.activeSelf_) return;
        for (auto& c : go.components_) list.push_back(c.get());
        for (Transform* child : go.transform_.children()) self(self, child->gameObject());
    };
    collect(collect, object);
    for (Component* c : list)
        if (c->enabledCalled_) {
            // Cleared before the hook, so OnEnable and OnDisable stay paired even if the hook
            // changes the state again.
            c->enabledCalled_ = false;
            c->OnDisable();
        }
}

void World::SetComponentEnabled(Component* c, bool enabled) {
    c->enabled_ = enabled;
    // Here the flag is only stored; WakeComponent reads it when the component wakes or its object
    // becomes active.
    if (!c->gameObject_->activeInHierarchy() || !c->awoken_) return;
    if (enabled && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    } else if (!enabled && c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

GameObject* World::CloneRecursive(const GameObject& original, Transform* parent,
                                  std::vector<Component*>& cloned) {
    GameObject* copy = CreateGameObject(original.name);
    copy->tag = original.tag;
    copy->layer = original.layer;
    copy->activeSelf_ = original.activeSelf_;
    // activeSelf_ was written directly, so the version has to be moved by hand.
    ++activeFlagsVersion_;
    if (parent) copy->transform_.SetParent(parent, false);
    copy->transform_.SetLocalPosition(original.transform_.localPosition());
    copy->transform_.SetLocalRotation(original.transform_.localRotation());
    copy->transform_.SetLocalScale(original.transform_.localScale());
    for (auto& c : original.components_) {
        if (c->pendingDestroy_) continue;
        // Without a copy function the component is skipped with a warning, and the rest of the
        // object is still cloned.
        if (!c->clone_) {
            Log::Warning("A component of '" + original.name + "' cannot be copied and was left out of its clone");
            continue;
        }
        auto component = c->clone_(*c);
        // The copy function is passed on so that the clone can itself be cloned.
        component->clone_ = c->clone_;
        component->gameObject_ = copy;
        // Only collected here: Instantiate attaches the components once the whole hierarchy
        // stands, parents before their children.
        cloned.push_back(component.get());
        copy->components_.push_back(std::move(component));
    }
    for (Transform* child : original.transform_.children())
        if (!child->gameObject().pendingDestroy_) CloneRecursive(child->gameObject(), &copy->transform_, cloned);
    return copy;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    std::vector<Component*> cloned;
    // The scope holds back Awake until the last component is attached, so a hook finds its
    // siblings and children in place. Without an outer scope, the hooks on active objects have run
    // by the time this returns.
    BeginBuild();
    GameObject* copy = CloneRecursive(original, parent, cloned);
    // Only the root is renamed, for example from "Enemy" to "Enemy(Clone)"; children keep their
    // names for lookups.
    copy->name = original.name + "(Clone)";
    for (Component* c : cloned) OnAttached(c);
    EndBuild();
    return copy;
}

void World::Destroy(GameObject* object, double delaySeconds) {
    if (!object) return;
    if (delaySeconds > 0) {
        // The delay counts scaled time: at time 10 a delay of 2 falls due at 12, and it stands
        // still while timeScale is 0. The Ref lets the object be destroyed earlier by other means;
        // the entry is then dropped.
        delayedDestroys_.push_back({Ref<GameObject>(object), time_ + delaySeconds});
        return;
    }
    MarkForDestroy(*object);
}

void World::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    anyPendingDestroy_ = true;
}

void World::MarkForDestroy(GameObject& object) {
    object.pendingDestroy_ = true;
    for (auto& c : object.components_) c->pendingDestroy_ = true;
    // Children share their parent's fate, so the whole branch is marked now and its components
    // leave in the same pass.
    for (Transform* child : object.transform_.children()) MarkForDestroy(child->gameObject());
    anyPendingDestroy_ = true;
}

void World::DontDestroyOnLoad(GameObject* object) {
    // The mark goes on the root, because a scene load tests only roots and destroys everything
    // below those it does not keep.
    if (object) object->transform_.root().gameObject().persistent_ = true;
}

// Returns the first match in creation order. Inactive objects are not found, and neither are those
// marked for destruction though their memory still exists.
GameObject* World::Find(std::string_view name) const {
    for (auto& go : objects_)
        if (!go->pendingDestroy_ && go->name == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& go : objects_)
        if (!go->pendingDestroy_ && go->tag == tag && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (!go->pendingDestroy_ && go->tag == tag && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

std::vector<GameObject*> World::AllObjects() const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (!go->pendingDestroy_) out.push_back(go.get());
    return out;
}

void World::DestroyPending() {
    // Hooks may destroy further objects, so go round until nothing is left.
    while (anyPendingDestroy_) {
        // Lowered before the hooks run, so that a Destroy call from one of them raises it again
        // and brings another round.
        anyPendingDestroy_ = false;
        std::vector<Component*> dying;
        for (Component* c : components_)
            if (c->pendingDestroy_) dying.push_back(c);
        // Every component collected gets its OnDisable before the first OnDestroy, so no OnDestroy
        // meets a dying neighbour from this list that is still enabled. The flags limit hooks to
        // components that had the matching OnEnable or Awake.
        for (Component* c : dying)
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        for (Component* c : dying)
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
        // Sequences of dying owners stop before their objects' memory goes.
        for (auto& record : sequences_) {
            GameObject* owner = record->owner.get();
            Component* by = record->component.get();
            bool ownerGone = record->hasOwner && (!owner || owner->pendingDestroy_);
            bool starterGone = record->hasComponent && (!by || by->pendingDestroy_);
            if (ownerGone || starterGone) {
                if (!record->stopped) {
                    record->stopped = true;
                    record->state->running = false;
                }
            }
        }
        // Destroying a coroutine frame runs the destructors of its locals, which may touch the
        // owner, so this must come before the objects are freed.
        CompactSequences();
        // The cached type lists hold raw pointers that are about to dangle; the new version makes
        // the next search rebuild them.
        ++componentsVersion_;
        auto gone = [](Component* c) { return c->pendingDestroy_; };
        components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
        unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), gone), unstarted_.end());
        updating_.erase(std::remove_if(updating_.begin(), updating_.end(), gone), updating_.end());
        pendingWake_.erase(std::remove_if(pendingWake_.begin(), pendingWake_.end(),
                                          [](Component* c) { return c->pendingDestroy_; }),
                           pendingWake_.end());
        for (auto& go : objects_) {
            // The components of a dying object are freed together with it, so only survivors need
            // their lists cleaned.
            if (go->pendingDestroy_) continue;
            auto& list = go->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [](auto& c) { return c->pendingDestroy_; }),
                       list.end());
        }
        std::vector<std::unique_ptr<GameObject>> dead;
        for (auto& go : objects_)
            if (go->pendingDestroy_) {
                // Links are cut on both sides while all objects still exist, so that no transform
                // is left pointing at freed memory.
                go->transform_.DetachFromParent();
                for (Transform* child : go->transform_.children_) child->parent_ = nullptr;
                Transform::NoteHierarchyChanged();
                go->transform_.children_.clear();
            }
        // Stable, because searches promise creation order. The dead are moved out before they are
        // freed, so destructors run when objects_ is already consistent.
        auto split = std::stable_partition(objects_.begin(), objects_.end(),
                                           [](auto& go) { return !go->pendingDestroy_; });
        for (auto it = split; it != objects_.end(); ++it) dead.push_back(std::move(*it));
        objects_.erase(split, objects_.end());
        dead.clear();
    }
}

// ---------------------------------------------------------------- frame

void World::RunStarts() {
    // Components added by a Start join this pass, as they would in creation order.
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        // A component that is disabled, inactive or not yet awake is passed over but stays listed,
        // and gets its Start in the first frame in which it qualifies.
        if (c->started_ || !c->awoken_ || !c->enabled_ || c->pendingDestroy_) continue;
        if (!c->gameObject_->activeInHierarchy()) continue;
        c->started_ = true;
        c->Start();
    }
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), [](Component* c) { return c->started_; }),
                     unstarted_.end());
}

void World::RunUpdates() {
    // The count is fixed beforehand: components added by an Update lie beyond it and get their
    // first Update in a later frame, after their Start.
    size_t count = updating_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updating_[i];
        if (!c->started_ || !c->enabled_ || c->pendingDestroy_) continue;
        if (!c->gameObject_->activeInHierarchy()) continue;
        c->Update();
    }
}

void World::Frame(float dt) {
    // 1. time
    unscaledDeltaTime_ = std::min(std::max(dt, 0.0f), Time::kMaxDeltaTime);
    // With dt 0.02 and timeScale 0.5 the world moves on by 0.01. With timeScale 0, waits in
    // seconds stand still while waits for the next frame go on, since the frame count still rises.
    deltaTime_ = unscaledDeltaTime_ * timeScale;
    time_ += deltaTime_;
    timeSinceLevelLoad_ += deltaTime_;
    ++frameCount_;
    ++phase_;
    // 2. input, 3. physics
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnInputPhase();
    // Indexed because a phase may call Get, which can append a subsystem and move the vector's
    // storage.
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnPhysicsPhase();
    // 4. Start, 5. Update
    RunStarts();
    RunUpdates();
    // 6. sequences waiting for a frame or for seconds
    ResumeSequences(false);
    // 7. render
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnRenderPhase();
    // 8. end of frame
    ++phase_;
    // The phase has just been raised, so a wait for the end of frame made during Update ends in
    // this same frame.
    ResumeSequences(true);
    CompactSequences();
    // 9. destruction
    for (auto& delayed : delayedDestroys_)
        if (delayed.object && time_ + kTimeEpsilon >= delayed.at) MarkForDestroy(*delayed.object);
    // Also drops entries whose object was destroyed some other way before its time.
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [&](auto& d) { return !d.object || d.object->pendingDestroy_; }),
                           delayedDestroys_.end());
    DestroyPending();
    // 10. scene load
    if (requestedLoad_) {
        // The request is copied and cleared before loading, so that a LoadScene call from the
        // builder is kept for the next frame. A direct request goes ahead of asynchronous ones.
        std::string name = *requestedLoad_;
        requestedLoad_.reset();
        PerformSceneLoad(name);
    } else if (!asyncLoads_.empty()) {
        // An asynchronous load takes at least two frames: the first raises progress to 0.9, a
        // later one builds the scene if activation is allowed. Only the front entry is looked at,
        // so one that is held back also holds back those behind it.
        auto op = asyncLoads_.front();
        if (!op->loaded_) {
            op->loaded_ = true;
            op->progress = 0.9f;
        } else if (op->allowSceneActivation) {
            // Removed before the load so that the queue is right if the builder adds to it; op
            // keeps the operation alive.
            asyncLoads_.erase(asyncLoads_.begin());
            PerformSceneLoad(op->sceneName);
            op->progress = 1.0f;
            op->isDone = true;
        }
    }
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnFrameEnd();
}

void World::Advance(double seconds, float dt) {
    double elapsed = 0;
    // The margin absorbs rounding: 0.01f is slightly below 0.01, so after 100 frames of a 1 second
    // run the sum is about 0.99999998, and without the margin a 101st frame would run.
    while (elapsed + kTimeEpsilon < seconds) {
        Frame(dt);
        elapsed += dt;
    }
}

// ---------------------------------------------------------------- sequences

SequenceHandle World::StartSequence(Sequence sequence, GameObject* owner, Component* by) {
    // Takes over the coroutine from the Sequence object; from here on CompactSequences or the
    // destructor destroys it. An empty Sequence gives an empty handle.
    auto handle = sequence.Release();
    if (!handle) return {};
    auto record = std::make_unique<detail::SequenceRecord>();
    record->order = nextSequenceOrder_++;
    record->owner = Ref<GameObject>(owner);
    record->hasOwner = owner != nullptr;
    if (by) {
        record->component = Ref<Component>(by);
        record->hasComponent = true;
    }
    record->top = handle;
    record->leaf = handle;
    detail::SequenceRecord* raw = record.get();
    SequenceHandle result(raw->state);
    sequences_.push_back(std::move(record));
    // The first stretch runs at once, up to its first wait, before the caller gets the handle. A
    // sequence without waits is therefore already over on return.
    ResumeRecord(*raw);
    return result;
}

void World::ResumeRecord(detail::SequenceRecord& record) {
    // Remembered because a sequence may start another one: the inner call must give the outer its
    // record back, or the outer's next wait would be lost.
    detail::SequenceRecord* previous = detail::currentRecord;
    detail::currentRecord = &record;
    // Cleared before resuming, so that only a wait set during this stretch counts afterwards.
    record.wait = detail::SequenceRecord::Wait::None;
    record.executing = true;
    // A trampoline: a nested sequence starting or finishing hands over the
    // leaf, and this loop resumes it, so the stack never grows with nesting.
    do {
        record.transferPending = false;
        record.leaf.resume();
    } while (record.transferPending && !record.stopped);
    record.executing = false;
    detail::currentRecord = previous;
    // Tested on top and not on leaf, as the end of a nested sequence does not end the whole.
    if (record.top.done()) {
        record.stopped = true;
        record.state->running = false;
    }
}

void World::StopSequence(const SequenceHandle& handle) {
    if (!handle.state()) return;
    for (auto& record : sequences_)
        if (record->state == handle.state()) {
            record->stopped = true;
            record->state->running = false;
        }
}

// A null owner matches the sequences that were started without one.
void World::StopSequencesOf(const GameObject* owner) {
    for (auto& record : sequences_)
        if (record->owner.get() == owner) {
            record->stopped = true;
            record->state->running = false;
        }
}

// The hasComponent test keeps a null argument from matching sequences that have no starter.
void World::StopSequencesStartedBy(const Component* component) {
    for (auto& record : sequences_)
        if (record->hasComponent && record->component.get() == component) {
            record->stopped = true;
            record->state->running = false;
        }
}

int World::runningSequenceCount() const {
    int n = 0;
    for (auto& record : sequences_)
        if (!record->stopped) ++n;
    return n;
}

void World::ResumeSequences(bool endOfFrame) {
    using Wait = detail::SequenceRecord::Wait;
    // Indexing, not iterators: resumed sequences may start new ones.
    for (size_t i = 0; i < sequences_.size(); ++i) {
        detail::SequenceRecord& r = *sequences_[i];
        // A coroutine that is on the stack must not be resumed again.
        if (r.stopped || r.executing) continue;
        bool due = false;
        if (endOfFrame) {
            // If the phase is 2 at the end of a frame and a sequence waits for the end of frame
            // again there, its stamp is 2 and it is not due. It resumes at the end of the next
            // frame, when the phase is 4.
            due = r.wait == Wait::EndOfFrame && r.phaseSet < phase_;
        } else if (r.frameSet < frameCount_) {
            switch (r.wait) {
                case Wait::NextFrame: due = true; break;
                case Wait::Seconds: due = time_ + kTimeEpsilon >= r.until; break;
                // A finished sequence is noticed in the same pass only by waiters that come after
                // it in the list; earlier ones resume a frame later.
                case Wait::Handle: due = !r.waitFor.running(); break;
                default: break;
            }
        }
        if (due) ResumeRecord(r);
    }
}

void World::CompactSequences() {
    // Frames are destroyed only here, never while one of them is on the stack.
    auto it = std::stable_partition(sequences_.begin(), sequences_.end(),
                                    [](auto& r) { return !(r->stopped && !r->executing); });
    // Moved out of the list first, since destructors of a coroutine's locals may call back into
    // the world.
    std::vector<std::unique_ptr<detail::SequenceRecord>> dead;
    for (auto d = it; d != sequences_.end(); ++d) dead.push_back(std::move(*d));
    sequences_.erase(it, sequences_.end());
    for (auto& record : dead)
        if (record->top) {
            record->top.destroy();
            record->top = {};
        }
}

// ---------------------------------------------------------------- scenes

int World::RegisterScene(const std::string& name, SceneBuilder build) {
    // A known name gets the new builder but keeps its index. Scenes are not removed, so an index
    // once handed out stays valid.
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) {
            scenes_[i].build = std::move(build);
            return static_cast<int>(i);
        }
    scenes_.push_back({name, std::move(build)});
    return static_cast<int>(scenes_.size() - 1);
}

bool World::SceneExists(const std::string& name) const { return SceneBuildIndex(name) >= 0; }

std::optional<std::string> World::SceneNameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) return std::nullopt;
    return scenes_[static_cast<size_t>(buildIndex)].name;
}

int World::SceneBuildIndex(const std::string& name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

void World::LoadScene(const std::string& name) {
    if (!SceneExists(name)) {
        Log::Error("Scene '" + name + "' cannot be loaded: it is not registered");
        return;
    }
    // Nothing is loaded yet: the end of Frame does that. A second call in the same frame replaces
    // the first.
    requestedLoad_ = name;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!SceneExists(name)) {
        Log::Error("Scene '" + name + "' cannot be loaded: it is not registered");
        // For an unknown name the caller still gets an operation, already done, so code that waits
        // for it does not hang.
        op->isDone = true;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

// Asks in the same order as Frame: the direct request first, then the front asynchronous load if
// it may activate.
std::optional<std::string> World::pendingSceneLoad() const {
    if (requestedLoad_) return requestedLoad_;
    if (!asyncLoads_.empty() && asyncLoads_.front()->allowSceneActivation) return asyncLoads_.front()->sceneName;
    return std::nullopt;
}

void World::LoadSceneNow(const std::string& name) {
    if (!SceneExists(name)) {
        Log::Error("Scene '" + name + "' cannot be loaded: it is not registered");
        return;
    }
    PerformSceneLoad(name);
}

void World::PerformSceneLoad(const std::string& name) {
    int index = SceneBuildIndex(name);
    if (index < 0) return;
    for (auto& go : objects_)
        if (!go->transform_.parent() && !go->persistent_) MarkForDestroy(*go);
    // The old scene is gone before the builder runs, so lookups in the builder find only
    // persistent objects and what it has made itself.
    DestroyPending();
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](auto& d) { return !d.object; }),
                           delayedDestroys_.end());
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnSceneUnloaded();
    activeScene_ = name;
    timeSinceLevelLoad_ = 0;
    SceneBuilder build = scenes_[static_cast<size_t>(index)].build;  // a copy: the builder may register scenes
    BeginBuild();
    if (build) build();
    EndBuild();
    // A copy, so that listeners may add or remove listeners. One added now is first called at the
    // next load, and one removed now may still be called in this round.
    auto listeners = loadedListeners_;
    for (auto& [id, listener] : listeners) listener(name);
}

int World::AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
    // Ids count up from 1 and are not tied to positions, so removing one listener leaves the other
    // ids valid.
    int id = nextListenerId_++;
    loadedListeners_.push_back({id, std::move(listener)});
    return id;
}

void World::RemoveSceneLoadedListener(int id) {
    loadedListeners_.erase(std::remove_if(loadedListeners_.begin(), loadedListeners_.end(),
                                          [id](auto& entry) { return entry.first == id; }),
                           loadedListeners_.end());
}

}  // namespace engine
