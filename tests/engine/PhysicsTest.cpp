#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
const Vec3 kCell{0.9f, 0.9f, 0.9f};

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Writes every contact it hears as "<receiver> <event> <other>".
struct Recorder : Component {
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& c) override { Log().push_back(gameObject().name + " enter " + c.gameObject().name); }
    void OnTriggerStay(Collider& c) override { Log().push_back(gameObject().name + " stay " + c.gameObject().name); }
    void OnTriggerExit(Collider& c) override { Log().push_back(gameObject().name + " exit " + c.gameObject().name); }
    void OnCollisionEnter(Collision& c) override {
        collisions.push_back(c);
        Log().push_back(gameObject().name + " hit " + c.collider->gameObject().name);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Log().clear();
    }
    void TearDown() override { World::Reset(); }

    static BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size = kCell, Transform* parent = nullptr,
                            int layer = 0) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform().SetPosition(position);
        go->layer = layer;
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    // A movable piece: a root with a body and one "Tile" child per cell.
    static GameObject* Piece(const std::string& name, Vec3 position, const std::vector<Vec3>& cells) {
        GameObject* root = GameObject::Create(name);
        root->transform().SetPosition(position);
        root->AddComponent<Rigidbody>();
        for (size_t i = 0; i < cells.size(); ++i) {
            BoxCollider* tile = Box(name + ".tile" + std::to_string(i), position + cells[i], kCell, &root->transform());
            tile->gameObject().tag = "Tile";
        }
        return root;
    }
    static std::vector<std::string> Names(const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->gameObject().name);
        return out;
    }
    static std::vector<std::string> Probe(Vec3 p, float radius = 0.01f, int mask = Physics::kAllLayers) {
        return Names(Physics::OverlapSphere(p, radius, mask));
    }
    static std::vector<std::string> TakeLog() {
        std::vector<std::string> out;
        out.swap(Log());
        return out;
    }
    using Strings = std::vector<std::string>;
};

TEST_F(PhysicsTest, CellProbeFindsItsOwnCellAndWiderProbesListNeighboursInCreationOrder) {
    // Created out of spatial order on purpose.
    Box("east", {1, 0, 0});
    Box("north", {0, 1, 0});
    Box("centre", {0, 0, 0});
    Box("west", {-1, 0, 0});
    Box("below", {0, 0, 1});
    Box("far", {2, 0, 0});

    EXPECT_EQ(Probe({0, 0, 0}), Strings{"centre"});
    EXPECT_EQ(Probe({1, 0, 0}), Strings{"east"});
    EXPECT_EQ(Probe({0, 0, 1}), Strings{"below"});
    EXPECT_EQ(Probe({0.5f, 0, 0}), Strings{});  // the gap between two cells
    EXPECT_EQ(Probe({0, 0, 0}, 0.6f), (Strings{"east", "north", "centre", "west", "below"}));
    // Touching counts: the face of "east" lies exactly 0.55 away.
    EXPECT_EQ(Probe({0, 0, 0}, 0.55f), (Strings{"east", "north", "centre", "west", "below"}));
    EXPECT_EQ(Probe({0, 0, 0}, 0.54f), Strings{"centre"});
    EXPECT_TRUE(Probe({0, 0, 0}, -1.0f).empty());

    // A volume far bigger than a cell is found like any other, in its turn.
    Box("sea", {0, 0, 5}, {100, 100, 1});
    Box("rock", {3, 3, 5});
    EXPECT_EQ(Probe({3, 3, 5}), (Strings{"sea", "rock"}));
    EXPECT_EQ(Probe({-30, 40, 5}), Strings{"sea"});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-30, 40, 0}, Vec3::forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "sea");
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);

    std::vector<Collider*> reused;
    reused.reserve(8);
    const Collider* const* storage = reused.data();
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({1, 0, 0}, 0.01f, reused), 1);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.6f, reused), 5);
    EXPECT_EQ(Names(reused), (Strings{"east", "north", "centre", "west", "below"}));
    EXPECT_EQ(reused.data(), storage);
}

TEST_F(PhysicsTest, LayerMasksFilterProbesAndDefaultRaysSkipIgnoreRaycast) {
    Box("watcher", {0, 0, 0}, kCell, nullptr, LayerMask::kIgnoreRaycastLayer);
    Box("hole", {1, 0, 0}, kCell, nullptr, 9);
    Box("wall", {2, 0, 0}, kCell, nullptr, 0);

    EXPECT_EQ(Probe({0, 0, 0}), Strings{"watcher"});  // cell probes see every layer by default
    EXPECT_EQ(Probe({0, 0, 0}, 0.01f, LayerMask::GetMask(0, 9)), Strings{});
    EXPECT_EQ(Probe({1, 0, 0}, 0.01f, LayerMask::GetMask(0, 9)), Strings{"hole"});
    EXPECT_EQ(Probe({1, 0, 0}, 0.01f, LayerMask::Bit(0)), Strings{});
    EXPECT_EQ(Probe({0, 0, 0}, 2.0f, LayerMask::GetMask(0)), Strings{"wall"});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-1, 0, 0}, Vec3::right(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "hole");
    EXPECT_FLOAT_EQ(hit.distance, 1.55f);
    ASSERT_TRUE(Physics::Raycast({-1, 0, 0}, Vec3::right(), hit, 5.0f, LayerMask::Bit(2)));
    EXPECT_EQ(hit.collider->gameObject().name, "watcher");
    ASSERT_TRUE(Physics::Raycast({-1, 0, 0}, Vec3::right(), hit, 5.0f, LayerMask::Bit(0)));
    EXPECT_EQ(hit.collider->gameObject().name, "wall");

    EXPECT_EQ(LayerMask::Bit(31), static_cast<int>(0x80000000u));
    EXPECT_EQ(LayerMask::Bit(32), 0);
    EXPECT_EQ(LayerMask::Bit(-1), 0);
    EXPECT_EQ(LayerMask::GetMask(), 0);
    EXPECT_FALSE(LayerMask::Contains(Physics::kDefaultRaycastLayers, 2));
    EXPECT_TRUE(LayerMask::Contains(Physics::kDefaultRaycastLayers, 31));
}

TEST_F(PhysicsTest, InactiveDisabledAndDestroyedCollidersAreNotFound) {
    BoxCollider* a = Box("a", {0, 0, 0});
    BoxCollider* b = Box("b", {0, 0, 0});
    BoxCollider* c = Box("c", {0, 0, 0});
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    Box("underHidden", {0, 0, 0}, kCell, &hidden->transform());

    EXPECT_EQ(Probe({0, 0, 0}), (Strings{"a", "b", "c"}));
    b->SetEnabled(false);
    EXPECT_EQ(Probe({0, 0, 0}), (Strings{"a", "c"}));
    a->gameObject().SetActive(false);
    EXPECT_EQ(Probe({0, 0, 0}), Strings{"c"});
    EXPECT_TRUE(Physics::Raycast({-2, 0, 0}, Vec3::right()));
    c->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({-2, 0, 0}, Vec3::right()));

    // Coming back keeps the creation order, not the order of re-enabling.
    c->SetEnabled(true);
    b->SetEnabled(true);
    a->gameObject().SetActive(true);
    EXPECT_EQ(Probe({0, 0, 0}), (Strings{"a", "b", "c"}));
    hidden->SetActive(true);
    EXPECT_EQ(Probe({0, 0, 0}), (Strings{"a", "b", "c", "underHidden"}));

    GameObject::Destroy(&b->gameObject());
    World::Current().Frame(kDt);
    EXPECT_EQ(Probe({0, 0, 0}), (Strings{"a", "c", "underHidden"}));
}

TEST_F(PhysicsTest, BoxesTurnAndScaleWithTheirObjects) {
    // A bar along x, turned a quarter about z: it now lies along y.
    BoxCollider* bar = Box("bar", {0, 0, 0}, {3, 0.2f, 0.2f});
    bar->transform().SetEulerAngles({0, 0, 90});
    EXPECT_EQ(Probe({0, 1.2f, 0}), Strings{"bar"});
    EXPECT_EQ(Probe({1.2f, 0, 0}), Strings{});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-2, 1, 0}, Vec3::right(), hit));
    EXPECT_FLOAT_EQ(hit.distance, 1.9f);
    EXPECT_EQ(hit.normal, Vec3(-1, 0, 0));
    EXPECT_EQ(hit.point, Vec3(-0.1f, 1, 0));

    // A unit cube turned 45 degrees: inside its world bounds but outside the
    // box is not touched, so the test is exact and not on bounds.
    BoxCollider* diamond = Box("diamond", {10, 0, 0}, Vec3::one());
    diamond->transform().SetEulerAngles({0, 0, 45});
    EXPECT_EQ(Probe({10.6f, 0.6f, 0}), Strings{});
    EXPECT_EQ(Probe({10.65f, 0, 0}), Strings{"diamond"});
    EXPECT_NEAR(diamond->bounds().extents.x, 0.7071f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({8, 0, 0}, Vec3::right(), hit));
    EXPECT_NEAR(hit.distance, 2.0f - 0.7071f, 1e-4f);

    // Centre and size live in the object's space: a parent turned and
    // stretched carries them along.
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({0, 20, 0});
    parent->transform().SetEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 1, 1});
    GameObject* child = GameObject::Create("child", &parent->transform());
    auto* box = child->AddComponent<BoxCollider>();
    box->SetCenter({1, 0, 0});  // 2 along the parent's stretched x, which is world y
    EXPECT_EQ(Probe({0, 22.9f, 0}), Strings{"child"});
    EXPECT_EQ(Probe({0, 21.1f, 0}), Strings{"child"});
    EXPECT_EQ(Probe({0.9f, 22, 0}), Strings{});
    EXPECT_EQ(Probe({0, 23.2f, 0}), Strings{});
}

TEST_F(PhysicsTest, RayProbesOnABoard) {
    Box("self", {0, 0, 0});
    Box("east", {1, 0, 0});
    Box("twoWest", {-2, 0, 0});
    Box("below", {0, 0, 1});

    struct Case {
        Vec3 origin, direction;
        float maxDistance;
        const char* expected;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 1, "east", 0.55f},  // the origin's own box is skipped
        {{0, 0, 0}, {-1, 0, 0}, 1, nullptr, 0},   // two cells away is out of reach
        {{0, 0, 0}, {-1, 0, 0}, 2, "twoWest", 1.55f},
        {{0, 0, 0}, {0, 0, 1}, 1, "below", 0.55f},
        {{0, 0, 0}, {0, 0, 5}, 1, "below", 0.55f},  // directions need not be unit
        {{0, 0, 0}, {0, 0, 1}, 0.5f, nullptr, 0},
        {{0, 0, 0}, {0, 0, 1}, 0.55f, "below", 0.55f},
        {{-100, 0, 0}, {1, 0, 0}, Mathf::kInfinity, "twoWest", 97.55f},
        {{0, 0, 0}, {0, 0, 0}, 10, nullptr, 0},
        {{0, 0, 0}, {1, 0, 0}, -1, nullptr, 0},
        {{0.5f, 5, 0}, {0, -1, 0}, 10, nullptr, 0},  // down the gap between two columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.origin << " along " << c.direction);
        RaycastHit hit;
        const bool got = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance);
        EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance), got);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.expected);
        EXPECT_FLOAT_EQ(hit.distance, c.distance);
        EXPECT_EQ(hit.point, c.origin + c.direction.normalized() * c.distance);
        EXPECT_EQ(hit.normal, -c.direction.normalized());
    }

    auto all = Physics::RaycastAll({-3, 0, 0}, Vec3::right());
    std::vector<std::string> names;
    for (const RaycastHit& h : all) names.push_back(h.collider->gameObject().name);
    EXPECT_EQ(names, (Strings{"twoWest", "self", "east"}));
    EXPECT_FLOAT_EQ(all[1].distance, 2.55f);
}

TEST_F(PhysicsTest, HitObjectIsTheBodysObjectOrTheCollidersOwn) {
    GameObject* crate = Piece("crate", {0, 0, 0}, {{1, 0, 0}, {2, 0, 0}});
    GameObject* pipeEnd = GameObject::Create("pipeEnd");
    BoxCollider* fixedTile = Box("pipeEnd.tile", {0, 3, 0}, kCell, &pipeEnd->transform());
    BoxCollider* player = Box("player", {0, -3, 0}, {0.8f, 0.8f, 0.8f});
    auto* playerBody = player->gameObject().AddComponent<Rigidbody>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({4, 0, 0}, Vec3::left(), hit, 2));
    EXPECT_EQ(hit.collider->gameObject().name, "crate.tile1");
    EXPECT_EQ(hit.gameObject(), crate);
    EXPECT_EQ(hit.transform(), &crate->transform());
    EXPECT_EQ(hit.rigidbody, crate->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.collider->attachedRigidbody(), crate->GetComponent<Rigidbody>());

    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::down(), hit, 2));
    EXPECT_EQ(hit.collider, fixedTile);
    EXPECT_EQ(hit.gameObject(), &fixedTile->gameObject());
    EXPECT_EQ(hit.rigidbody, nullptr);

    ASSERT_TRUE(Physics::Raycast({0, -5, 0}, Vec3::up(), hit, 2));
    EXPECT_EQ(hit.gameObject(), &player->gameObject());
    EXPECT_EQ(hit.rigidbody, playerBody);

    // A piece moved under another parent or stripped of its body regroups.
    crate->GetComponent<Rigidbody>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({4, 0, 0}, Vec3::left(), hit, 2));
    EXPECT_EQ(hit.gameObject()->name, "crate.tile1");
    EXPECT_EQ(hit.collider->attachedRigidbody(), nullptr);
    crate->GetComponent<Rigidbody>()->SetEnabled(true);
    crate->transform().SetParent(&player->transform());
    ASSERT_TRUE(Physics::Raycast({4, 0, 0}, Vec3::left(), hit, 2));
    EXPECT_EQ(hit.gameObject(), crate);
}

TEST_F(PhysicsTest, PlayerWalkingOverAPlateEntersStaysAndLeaves) {
    // A plate as boards build it: at z = 0.4, a trigger 0.5 across its cell
    // reaching from z = -0.05 to 0.5.
    GameObject* plate = GameObject::Create("plate");
    plate->transform().SetPosition({0, 0, 0.4f});
    plate->AddComponent<Recorder>();
    auto* trigger = plate->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->SetCenter({0, 0, -0.175f});
    trigger->SetSize({0.5f, 0.5f, 0.55f});
    // A piece on the neighbouring cell must not reach it.
    Piece("neighbour", {0, 1, 0}, {{0, 0, 0}});

    BoxCollider* player = Box("player", {-2, 0, 0}, {0.8f, 0.8f, 0.8f});
    player->gameObject().AddComponent<Rigidbody>();
    player->gameObject().AddComponent<Recorder>();

    std::vector<std::vector<std::string>> steps;
    for (int k = -20; k <= 20; ++k) {
        player->transform().SetPosition({k * 0.1f, 0, 0});
        World::Current().Frame(kDt);
        steps.push_back(TakeLog());
    }
    auto at = [&](int k) { return steps[static_cast<size_t>(k + 20)]; };
    // Overlapping with volume while |x| < 0.65.
    for (int k = -20; k <= -7; ++k) EXPECT_TRUE(at(k).empty()) << k;
    EXPECT_EQ(at(-6), (Strings{"plate enter player", "player enter plate"}));
    for (int k = -5; k <= 6; ++k) EXPECT_EQ(at(k), (Strings{"plate stay player", "player stay plate"})) << k;
    EXPECT_EQ(at(7), (Strings{"plate exit player", "player exit plate"}));
    for (int k = 8; k <= 20; ++k) EXPECT_TRUE(at(k).empty()) << k;

    // Stepping straight onto the plate's cell from the neighbouring one.
    player->transform().SetPosition({0, -1, 0});
    World::Current().Frame(kDt);
    player->transform().SetPosition({0, 0, 0});
    World::Current().Frame(kDt);
    EXPECT_EQ(TakeLog(), (Strings{"plate enter player", "player enter plate"}));

    // A collider that goes away ends its contacts silently; coming back is a new entry.
    trigger->SetEnabled(false);
    World::Current().Frame(kDt);
    EXPECT_TRUE(TakeLog().empty());
    trigger->SetEnabled(true);
    World::Current().Frame(kDt);
    EXPECT_EQ(TakeLog(), (Strings{"plate enter player", "player enter plate"}));
    GameObject::Destroy(plate);
    World::Current().Frame(kDt);
    World::Current().Frame(kDt);
    // An object on its way out takes part in no more contacts.
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PhysicsTest, TriggerEventsNeedABodyAndReachTheBodysObject) {
    GameObject* plate = GameObject::Create("plate");
    plate->AddComponent<Recorder>();
    auto* volume = plate->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->SetSize({0.5f, 0.5f, 0.5f});
    BoxCollider* wall = Box("wall", {0, 0, 0.3f});  // static meets static: nothing
    World::Current().Frame(kDt);
    EXPECT_TRUE(TakeLog().empty());
    GameObject::Destroy(&wall->gameObject());
    World::Current().Frame(kDt);

    GameObject* crate = Piece("crate", {0, 0, 0}, {{0, 0, 0}});
    crate->AddComponent<Recorder>();
    crate->transform().GetChild(0)->gameObject().AddComponent<Recorder>();
    World::Current().Frame(kDt);
    EXPECT_EQ(TakeLog(), (Strings{"plate enter crate.tile0", "crate.tile0 enter plate", "crate enter plate"}));

    // Colliders of one body never meet each other, trigger or not.
    BoxCollider* sensor = Box("crate.sensor", {0, 0, 0}, kCell, &crate->transform());
    sensor->isTrigger = true;
    World::Current().Frame(kDt);
    EXPECT_EQ(TakeLog(), (Strings{"plate stay crate.tile0", "crate.tile0 stay plate", "crate stay plate",
                                 "plate enter crate.sensor", "crate enter plate"}));
}

TEST_F(PhysicsTest, SolidCollidersOfDifferentBodiesCollideOncePerContact) {
    BoxCollider* player = Box("player", {0, 0, 0}, {0.8f, 0.8f, 0.8f});
    player->gameObject().AddComponent<Rigidbody>();
    auto* playerEars = player->gameObject().AddComponent<Recorder>();
    GameObject* crate = Piece("crate", {0, 0, -2}, {{0, 0, 0}});
    auto* crateEars = crate->AddComponent<Recorder>();
    Box("wallA", {5, 0, 0}, Vec3::one());
    Box("wallB", {6, 0, 0}, Vec3::one())->gameObject().AddComponent<Rigidbody>();  // faces touch: no contact
    Box("wallC", {5, 0.5f, 0}, Vec3::one());  // overlaps wallA, but neither has a body

    for (int i = 0; i <= 12; ++i) {  // falls onto the player and rests there
        crate->transform().SetPosition({0, 0, std::min(-2.0f + 0.25f * i, 0.0f)});
        World::Current().Frame(kDt);
    }
    EXPECT_EQ(TakeLog(), (Strings{"player hit crate.tile0", "crate hit player"}));
    ASSERT_EQ(crateEars->collisions.size(), 1u);
    const Collision& onCrate = crateEars->collisions[0];
    EXPECT_EQ(onCrate.gameObject(), &player->gameObject());
    EXPECT_EQ(onCrate.collider, player);
    EXPECT_EQ(onCrate.thisCollider->gameObject().name, "crate.tile0");
    ASSERT_EQ(playerEars->collisions.size(), 1u);
    EXPECT_EQ(playerEars->collisions[0].gameObject(), crate);  // the piece, not its tile
    EXPECT_EQ(playerEars->collisions[0].rigidbody, crate->GetComponent<Rigidbody>());

    // Parting and meeting again is a new contact.
    crate->transform().SetPosition({0, 0, -1});
    World::Current().Frame(kDt);
    crate->transform().SetPosition({0, 0, 0});
    World::Current().Frame(kDt);
    EXPECT_EQ(playerEars->collisions.size(), 2u);
    EXPECT_EQ(TakeLog().size(), 2u);
}

TEST_F(PhysicsTest, ProbesSeeTransformsAndShapesChangedAMomentAgo) {
    GameObject* crate = Piece("crate", {0, 0, 0}, {{0, 0, 0}});
    EXPECT_EQ(Probe({0, 0, 0}), Strings{"crate.tile0"});
    crate->transform().SetPosition({1, 0, 0});  // the tile moves with its root
    EXPECT_EQ(Probe({0, 0, 0}), Strings{});
    EXPECT_EQ(Probe({1, 0, 0}), Strings{"crate.tile0"});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::right(), hit, 1));
    EXPECT_FLOAT_EQ(hit.distance, 0.55f);

    // Inside a frame: a component moves the piece and probes at once.
    struct Pusher : Component {
        Ref<GameObject> piece;
        std::vector<std::string> seen;
        void Update() override {
            piece->transform().Translate({0, 1, 0}, Space::World);
            for (Collider* c : Physics::OverlapSphere(piece->transform().position(), 0.01f))
                seen.push_back(c->gameObject().name);
        }
    };
    auto* pusher = GameObject::Create("pusher")->AddComponent<Pusher>();
    pusher->piece = crate;
    World::Current().Frame(kDt);
    World::Current().Frame(kDt);
    EXPECT_EQ(pusher->seen, (Strings{"crate.tile0", "crate.tile0"}));
    EXPECT_EQ(Probe({1, 2, 0}), Strings{"crate.tile0"});

    auto* tile = crate->transform().GetChild(0)->gameObject().GetComponent<BoxCollider>();
    tile->SetSize({3, 0.9f, 0.9f});
    EXPECT_EQ(Probe({2.4f, 2, 0}), Strings{"crate.tile0"});
    tile->SetCenter({-1, 0, 0});
    EXPECT_EQ(Probe({2.4f, 2, 0}), Strings{});
    EXPECT_EQ(Probe({-0.4f, 2, 0}), Strings{"crate.tile0"});
}

// The cell index must never change an answer: probes agree with testing
// every collider's box directly, for turned, stretched, tiny and huge boxes.
TEST_F(PhysicsTest, CellIndexAgreesWithTestingEveryBox) {
    std::mt19937 rng(1234);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 150; ++i) {
        const bool huge = i % 15 == 0;
        std::string name = "b";
        name += std::to_string(i);
        BoxCollider* b = Box(name, {uniform(-8, 8), uniform(-8, 8), uniform(-3, 3)},
                             huge ? Vec3(30, 0.5f, 9) : Vec3(uniform(0.05f, 3), uniform(0.05f, 3), uniform(0.05f, 3)));
        b->gameObject().layer = i % 3;
        if (i % 4 != 0) b->transform().SetEulerAngles({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
        b->isTrigger = i % 5 == 0;
        boxes.push_back(b);
    }
    const int mask = LayerMask::GetMask(0, 2);
    for (int q = 0; q < 900; ++q) {
        if (q % 300 == 299) {
            // Shuffle part of the world between rounds: moved, turned, resized,
            // switched off and on again.
            for (size_t i = 0; i < boxes.size(); i += 3) {
                BoxCollider* b = boxes[i];
                b->transform().SetPosition(b->transform().position() + Vec3(uniform(-2, 2), uniform(-2, 2), 0));
                if (i % 2) b->transform().Rotate({0, 0, uniform(0, 90)});
                if (i % 5 == 0) b->SetSize(b->size() * 1.5f);
                if (q > 300 && i % 7 == 0) b->SetEnabled(!b->enabled());  // the first time, moves only
            }
        }
        const Vec3 p{uniform(-10, 10), uniform(-10, 10), uniform(-4, 4)};
        const float r = q % 10 == 0 ? uniform(3, 8) : (q % 2 ? uniform(0, 0.4f) : uniform(0, 1.2f));
        std::vector<Collider*> expected;
        for (BoxCollider* b : boxes)
            if (b->enabled() && LayerMask::Contains(mask, b->gameObject().layer) && b->worldBox().OverlapsSphere(p, r))
                expected.push_back(b);
        ASSERT_EQ(Physics::OverlapSphere(p, r, mask), expected) << "sphere " << q;

        const Vec3 dir = Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalized();
        const float maxDistance = q % 3 == 0 ? Mathf::kInfinity : uniform(0, 6);
        float best = Mathf::kInfinity;
        Collider* nearest = nullptr;
        std::vector<std::pair<float, Collider*>> all;
        for (BoxCollider* b : boxes) {
            float t;
            Vec3 n;
            if (b->enabled() && LayerMask::Contains(mask, b->gameObject().layer) && b->worldBox().Raycast(p, dir, t, n) &&
                t <= maxDistance) {
                all.push_back({t, b});
                if (t < best) best = t, nearest = b;
            }
        }
        RaycastHit hit;
        const bool got = Physics::Raycast(p, dir, hit, maxDistance, mask);
        ASSERT_EQ(got, nearest != nullptr) << "ray " << q;
        if (got) {
            EXPECT_EQ(hit.collider, nearest) << "ray " << q;
            EXPECT_NEAR(hit.distance, best, 1e-4f);  // the probe normalises the direction again
        }
        std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.first < b.first; });
        auto hits = Physics::RaycastAll(p, dir, maxDistance, mask);
        ASSERT_EQ(hits.size(), all.size()) << "ray " << q;
        for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i].distance, all[i].first, 1e-4f);
    }
}

}  // namespace
