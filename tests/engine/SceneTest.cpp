/*
 * Checks the world's frame loop and what hangs on it: component hooks, sequences, destruction,
 * scene loading, cloning, transforms and searches. Tests create objects, step the world with Frame
 * or Advance, and compare a recorded list of events with the expected order. Much of this rests on
 * when things happen: waking is immediate unless a build scope or an inactive object delays it,
 * Start and Update wait for a frame, and destruction and scene loads wait for its end. Test
 * components therefore get their fields between being added and the first frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// One list shared by the hooks of all traced components, so their order across objects can be
// compared.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Records its hooks under its id. Awake and OnEnable run while the component is being added, so
// unless waking is delayed they are recorded with an empty id.
struct Tracer : Component {
    std::string id;
    void Awake() override { Trace().push_back(id + ":Awake"); }
    void OnEnable() override { Trace().push_back(id + ":OnEnable"); }
    void Start() override { Trace().push_back(id + ":Start"); }
    void Update() override { Trace().push_back(id + ":Update"); }
    void OnDisable() override { Trace().push_back(id + ":OnDisable"); }
    void OnDestroy() override { Trace().push_back(id + ":OnDestroy"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset comes before the clearing because tearing down the old world can run hooks that
        // still write to the trace.
        World::Reset();
        Trace().clear();
    }
    void TearDown() override { World::Reset(); }
    World& world() { return World::Current(); }
};

// log is set by the test after the component is added, which is early enough because Start waits
// for the first frame.
struct SequenceInStart : Component {
    std::vector<std::string>* log = nullptr;
    uint64_t resumedAt = 0;
    void Start() override { StartSequence(Run()); }
    Sequence Run() {
        log->push_back("first part");
        // Shorter than a frame of 1/60 s (about 0.0167 s), so the wait is over by the next frame.
        co_await Seconds(0.01);
        resumedAt = Time::frameCount();
        log->push_back("after wait");
    }
};

TEST_F(SceneTest, SequenceStartedInStartRunsFirstPartAtOnceAndShortWaitLastsOneFrame) {
    std::vector<std::string> log;
    auto* c = GameObject::Create("a")->AddComponent<SequenceInStart>();
    c->log = &log;
    world().Frame(kDt);
    // The sequence runs up to its first wait inside Start itself, without waiting for another
    // frame.
    ASSERT_EQ(log, std::vector<std::string>{"first part"});
    world().Frame(kDt);
    EXPECT_EQ(log.size(), 2u);
    // Frames count from 1, so a resume in the second frame reads 2.
    EXPECT_EQ(c->resumedAt, 2u);
}

// Waits for the end of the frame twice, to show that a wait begun during one end-of-frame pass is
// served in the next frame and not in the same pass.
struct EndOfFrameWatcher : Component {
    std::vector<std::string>* log = nullptr;
    void Start() override { StartSequence(Run()); }
    void Update() override { log->push_back("update " + gameObject().name); }
    Sequence Run() {
        for (int i = 0; i < 2; ++i) {
            co_await EndOfFrame();
            log->push_back("end of frame " + gameObject().name);
        }
    }
};

TEST_F(SceneTest, EndOfFrameWaitsRunAfterEveryUpdateOncePerFrame) {
    std::vector<std::string> log;
    GameObject::Create("a")->AddComponent<EndOfFrameWatcher>()->log = &log;
    GameObject::Create("b")->AddComponent<EndOfFrameWatcher>()->log = &log;
    world().Frame(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "update b", "end of frame a", "end of frame b"}));
    log.clear();
    world().Frame(kDt);
    // The same four entries again: a second "end of frame a" in the first frame would mean that
    // the new wait was served too early.
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "update b", "end of frame a", "end of frame b"}));
}

TEST_F(SceneTest, HooksRunInOrderAndBuildScopeDefersWaking) {
    // Within the build scope AddComponent doesn't call Awake or OnEnable; EndBuild does, when the
    // id is set.
    world().BeginBuild();
    auto* t = GameObject::Create("x")->AddComponent<Tracer>();
    EXPECT_TRUE(Trace().empty());  // fields can still be set
    t->id = "x";
    world().EndBuild();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"x:Awake", "x:OnEnable"}));
    world().Frame(kDt);
    world().Frame(kDt);
    // Start runs once, before the first Update, and Update runs in both frames.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"x:Awake", "x:OnEnable", "x:Start", "x:Update", "x:Update"}));
}

TEST_F(SceneTest, InactiveObjectsWakeOnActivationAndAreNotFound) {
    auto* go = GameObject::Create("hidden");
    // Deactivated before the Tracer is added, so that its Awake is held back until
    // SetActive(true).
    go->SetActive(false);
    auto* t = go->AddComponent<Tracer>();
    t->id = "h";
    world().Frame(kDt);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
    go->SetActive(true);
    EXPECT_EQ(GameObject::Find("hidden"), go);
    world().Frame(kDt);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"h:Awake", "h:OnEnable", "h:Start", "h:Update"}));
    go->SetActive(false);
    EXPECT_EQ(Trace().back(), "h:OnDisable");
}

TEST_F(SceneTest, DestroyTakesEffectAtEndOfFrameAndRefsThenReadEmpty) {
    auto* go = GameObject::Create("doomed");
    // A child of the doomed object, to show that destruction takes the whole hierarchy along.
    auto* child = GameObject::Create("child", &go->transform());
    auto* t = go->AddComponent<Tracer>();
    t->id = "d";
    Ref<GameObject> ref(go);
    Ref<Tracer> compRef(t);
    Ref<GameObject> childRef(child);
    world().Frame(kDt);
    // Destroy just marks the object; the next Frame still runs it and removes it at the end.
    GameObject::Destroy(go);
    EXPECT_TRUE(ref);  // still there for the rest of the frame
    world().Frame(kDt);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Trace().back(), "d:OnDestroy");
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
}

// Counts the frames it runs in. The loop has no end of its own, so the sequence stops only with
// its object.
struct Looper : Component {
    int* count = nullptr;
    void Start() override { StartSequence(Run()); }
    Sequence Run() {
        for (;;) {
            ++*count;
            co_await NextFrame();
        }
    }
};

TEST_F(SceneTest, SequencesStopWithTheirObject) {
    int count = 0;
    auto* go = GameObject::Create("loop");
    go->AddComponent<Looper>()->count = &count;
    world().Advance(3 * kDt, kDt);
    // The first count comes from Start in frame 1, the others from resuming in frames 2 and 3.
    EXPECT_EQ(count, 3);
    GameObject::Destroy(go);
    world().Advance(3 * kDt, kDt);
    EXPECT_EQ(count, 4);  // ran once more in the frame it was destroyed
    // The count staying at 4 isn't enough: the sequence must also be gone from the world's list.
    EXPECT_EQ(world().runningSequenceCount(), 0);
}

// A coroutine keeps a reference parameter as a reference, so log must outlive the sequence; the
// same goes for Outer.
Sequence Inner(std::vector<int>& log) {
    log.push_back(1);
    co_await NextFrame();
    log.push_back(2);
}
Sequence Outer(std::vector<int>& log) {
    log.push_back(0);
    co_await Inner(log);
    log.push_back(3);
    co_await Seconds(0.5);
    log.push_back(4);
}

TEST_F(SceneTest, NestedSequencesAndSecondsUseScaledTime) {
    std::vector<int> log;
    auto* go = GameObject::Create("o");
    SequenceHandle h = world().StartSequence(Outer(log), go);
    // StartSequence runs Outer at once and goes on into Inner, up to the NextFrame wait there.
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    world().Frame(kDt);
    // When Inner ends, Outer goes on in the same frame: 2 and 3 arrive together.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
    world().timeScale = 0.5f;
    world().Advance(0.5, kDt);  // only 0.25 s of scaled time
    EXPECT_EQ(log.size(), 4u);
    // Another 0.25 s of scaled time brings the total to the 0.5 s that Outer waits for.
    world().Advance(0.5, kDt);
    EXPECT_EQ(log.back(), 4);
    EXPECT_FALSE(h.running());
}

// Each level awaits the next one down. There is no wait for a frame, so the whole chain finishes
// within StartSequence.
Sequence Nest(int depth, int& entered, int& left) {
    ++entered;
    if (depth > 0) co_await Nest(depth - 1, entered, left);
    ++left;
}

TEST_F(SceneTest, DeeplyNestedSequencesRunWithoutGrowingTheStack) {
    int entered = 0, left = 0;
    SequenceHandle h = world().StartSequence(Nest(20000, entered, left), GameObject::Create("deep"));
    // Depths 20000 down to 0 make 20001 sequences. If each resumed the next through an ordinary
    // nested call, the stack would grow with the depth.
    EXPECT_EQ(entered, 20001);
    EXPECT_EQ(left, 20001);
    EXPECT_FALSE(h.running());
}

TEST_F(SceneTest, FrameTimeIsCappedAtAThirdOfASecond) {
    world().Frame(2.0f);
    // The cap applies to the 2 s passed in, while timeScale is still 1.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    world().timeScale = 0.5f;
    world().Frame(0.1f);
    // Below the cap the scale does the work: 0.1 * 0.5 = 0.05.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
}

TEST_F(SceneTest, SceneLoadReplacesAllButPersistentObjects) {
    int loaded = 0;
    std::string loadedName;
    Scenes::Register("A", [] { GameObject::Create("inA")->AddComponent<Tracer>()->id = "a"; });
    Scenes::Register("B", [] { GameObject::Create("inB"); });
    // Hears of both loads below, the immediate one and the one done by Frame, hence the count of
    // 2.
    Scenes::AddLoadedListener([&](const std::string& n) {
        ++loaded;
        loadedName = n;
    });
    // Loads at once, whereas Scenes::Load further down leaves a pending request for the end of the
    // next frame.
    world().LoadSceneNow("A");
    auto* keeper = GameObject::Create("keeper");
    GameObject::DontDestroyOnLoad(keeper);
    Scenes::Load("B");
    EXPECT_EQ(Scenes::PendingLoad(), std::optional<std::string>("B"));
    EXPECT_NE(GameObject::Find("inA"), nullptr);  // not before the end of the frame
    world().Frame(kDt);
    EXPECT_EQ(GameObject::Find("inA"), nullptr);
    EXPECT_NE(GameObject::Find("inB"), nullptr);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_EQ(Scenes::ActiveName(), "B");
    // Build indices follow the order of registration from 0, so B, registered second, has 1.
    EXPECT_EQ(Scenes::BuildIndexOf("B"), 1);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(loadedName, "B");
    // The load is the last thing in the frame, so no time has passed in the new scene.
    EXPECT_DOUBLE_EQ(Time::timeSinceLevelLoad(), 0.0);
}

TEST_F(SceneTest, AsyncLoadIsHeldAtNinetyPercentUntilActivationIsAllowed) {
    Scenes::Register("Menu", [] { GameObject::Create("menu"); });
    auto op = Scenes::LoadAsync("Menu");
    // Must be set before the next frame, or the load could go through without being held.
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress, 0.0f);
    for (int i = 0; i < 5; ++i) world().Frame(kDt);
    // Progress stops at 0.9 however many frames pass; the scene isn't built until activation is
    // allowed.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(GameObject::Find("menu"), nullptr);
    op->allowSceneActivation = true;
    world().Frame(kDt);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(GameObject::Find("menu"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
    Scenes::Load("Nowhere");
    // An unknown name leaves no pending load, so the current scene stays.
    EXPECT_FALSE(Scenes::PendingLoad());
    EXPECT_TRUE(Log::Contains("Nowhere"));
}

// Only components with an Update are visited each frame: one inherited from a
// class between it and Component counts, as does one declared private, and
// a clone keeps its original's.
struct TracerChild : Tracer {};
class PrivateUpdate : public Component {
public:
    std::string id;

private:
    // Access is checked against the type the call goes through, so the world can still call this
    // override through Component.
    void Update() override { Trace().push_back(id + ":Update"); }
};
// Adds a component while the Start pass is running, so that pass must cope with its list growing.
struct Starter : Component {
    void Start() override {
        Trace().push_back("starter:Start");
        gameObject().AddComponent<Tracer>()->id = "added";  // starts in the same pass
    }
};

TEST_F(SceneTest, EveryUpdateRunsWhateverDeclaresIt) {
    GameObject::Create("a")->AddComponent<TracerChild>()->id = "child";
    GameObject::Create("b")->AddComponent<PrivateUpdate>()->id = "private";
    GameObject* original = GameObject::Create("c");
    original->AddComponent<Tracer>()->id = "original";
    GameObject::Instantiate(*original)->GetComponent<Tracer>()->id = "clone";
    GameObject::Create("d")->AddComponent<Starter>();
    // Drops the waking entries made during the setup, which leaves just those of the frame.
    Trace().clear();
    world().Frame(kDt);
    // All Starts come before the first Update, in order of creation. The added Tracer wakes inside
    // starter's Start before its id is set, hence the entries with nothing before the colon.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"child:Start", "original:Start", "clone:Start", "starter:Start",
                                                 ":Awake", ":OnEnable", "added:Start", "child:Update", "private:Update",
                                                 "original:Update", "clone:Update", "added:Update"}));
}

// A test sets 42 in place of the default 7, so a clone that was merely built anew would show.
struct Counter : Component {
    int value = 7;
};

TEST_F(SceneTest, InstantiateClonesHierarchyAndFields) {
    auto* tmpl = GameObject::Create("Piece");
    tmpl->tag = "Crate";
    tmpl->transform().SetPosition({1, 2, 0});
    auto* tile = GameObject::Create("Tile", &tmpl->transform());
    tile->transform().SetLocalPosition({1, 0, 0});
    tmpl->AddComponent<Counter>()->value = 42;
    auto* parent = GameObject::Create("levelPipes");
    parent->transform().SetPosition({10, 0, 0});
    // The clone keeps its local position (1, 2, 0) under the new parent at x = 10, which puts the
    // tile at 10 + 1 + 1 = 12.
    GameObject* copy = GameObject::Instantiate(*tmpl, &parent->transform());
    EXPECT_EQ(copy->name, "Piece(Clone)");
    EXPECT_EQ(copy->tag, "Crate");
    EXPECT_EQ(copy->GetComponent<Counter>()->value, 42);
    // Equal values aren't enough: the clone must own a separate component.
    EXPECT_NE(copy->GetComponent<Counter>(), tmpl->GetComponent<Counter>());
    ASSERT_EQ(copy->transform().childCount(), 1);
    EXPECT_EQ(copy->transform().GetChild(0)->gameObject().name, "Tile");
    EXPECT_EQ(copy->transform().GetChild(0)->position(), Vec3(12, 2, 0));
}

TEST_F(SceneTest, TransformHierarchyAndSiblingOrder) {
    auto* root = GameObject::Create("root");
    root->transform().SetPosition({1, 0, 0});
    root->transform().SetRotation(Quat::AngleAxis(90, Vec3::up()));
    auto* a = GameObject::Create("a", &root->transform());
    auto* b = GameObject::Create("b", &root->transform());
    a->transform().SetLocalPosition({1, 0, 0});
    // A quarter turn about y takes (1, 0, 0) to (0, 0, -1).
    EXPECT_EQ(a->transform().position(), Vec3(1, 0, -1));
    // Sets a world position under a turned parent, so the local one has to be worked back through
    // the parent's rotation.
    a->transform().SetPosition({3, 3, 3});
    EXPECT_EQ(a->transform().position(), Vec3(3, 3, 3));
    // The order changes from a, b to b, a, so b moves to index 0.
    a->transform().SetAsLastSibling();
    EXPECT_EQ(root->transform().GetChild(0), &b->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(root->transform().Find("a"), &a->transform());
    // Re-parenting keeps the world pose.
    a->transform().SetParent(nullptr);
    EXPECT_EQ(a->transform().position(), Vec3(3, 3, 3));
    EXPECT_EQ(root->transform().childCount(), 1);
    // Translate moves in the object's own axes unless told otherwise.
    b->transform().SetLocalPosition({0, 0, 0});
    // b sits at its parent's position (1, 0, 0), and its own x axis points along -z, which gives
    // (1, 0, -1).
    b->transform().Translate({1, 0, 0});
    EXPECT_EQ(b->transform().position(), Vec3(1, 0, -1));
    // In world space the same step goes along +x, from (1, 0, -1) to (2, 0, -1).
    b->transform().Translate({1, 0, 0}, Space::World);
    EXPECT_EQ(b->transform().position(), Vec3(2, 0, -1));
}

TEST_F(SceneTest, FindByTypeAndTag) {
    auto* a = GameObject::Create("a");
    a->tag = "Crate";
    a->AddComponent<Counter>();
    auto* b = GameObject::Create("b");
    b->tag = "Crate";
    b->AddComponent<Counter>();
    // Inactive objects are left out of type and tag searches; passing true to FindObjectsOfType
    // brings them back in.
    b->SetActive(false);
    EXPECT_EQ(world().FindObjectsOfType<Counter>().size(), 1u);
    EXPECT_EQ(world().FindObjectsOfType<Counter>(true).size(), 2u);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Crate").size(), 1u);
    // a has no children, so the one result is its own component: the search includes the object it
    // starts from.
    EXPECT_EQ(a->GetComponentsInChildren<Counter>().size(), 1u);
}

}  // namespace
