/*
 * Builds a guest world inside a running host world and checks that the two share nothing a test
 * can observe. World::Current() means the guest while a Visit callback runs and the host again
 * once it returns, so the same static calls reach different state. Counter components record
 * frames and the world in which they were destroyed. The guest must be left before it is
 * destroyed, and only one may exist at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GuestWorld.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class GuestWorldTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
};

struct Counter : Component {
    int updates = 0;
    std::vector<std::string>* destroyedIn = nullptr;
    void Update() override { ++updates; }
    void OnDestroy() override {
        // Finding "Host" by name tells which world is current during destruction, because only the
        // host world holds such an object.
        if (destroyedIn) destroyedIn->push_back(World::Current().Find("Host") ? "host" : "guest");
    }
};

// Each world keeps its own objects, frames and per-world statics between visits.
TEST_F(GuestWorldTest, EachWorldKeepsItsObjectsFramesAndStatics) {
    GameObject* host = World::Current().CreateGameObject("Host");
    Counter* hostCounter = host->AddComponent<Counter>();
    Random::InitState(7);
    const int hostFirst = Random::Range(0, 1'000'000);
    // Declared outside the guest's scope because the guest's Counter writes to it while the guest
    // is being destroyed.
    std::vector<std::string> destroyedIn;
    {
        GuestWorld guest;
        int guestFirst = 0;
        guest.Visit([&] {
            EXPECT_EQ(World::Current().Find("Host"), nullptr);
            World::Current().CreateGameObject("Guest")->AddComponent<Counter>()->destroyedIn = &destroyedIn;
            World::Current().Frame(1.0f / 60.0f);
            Random::InitState(7);
            guestFirst = Random::Range(0, 1'000'000);
            Random::Range(0, 1'000'000);  // the guest draws on: the host's draws are its own
        });
        EXPECT_EQ(guestFirst, hostFirst);
        EXPECT_EQ(World::Current().Find("Guest"), nullptr);
        World::Current().Frame(1.0f / 60.0f);
        World::Current().Frame(1.0f / 60.0f);
        // The guest's own frame ran before these two; a shared frame loop would give 3 here.
        EXPECT_EQ(hostCounter->updates, 2);
        Random::InitState(7);
        Random::Range(0, 1'000'000);
        const int hostSecond = Random::Range(0, 1'000'000);

        const int guestUpdates = guest.Visit([&] {
            GameObject* mine = World::Current().Find("Guest");
            EXPECT_NE(mine, nullptr);
            // Moved transforms are each world's own.
            mine->transform().SetLocalPosition({1, 2, 3});
            EXPECT_EQ(Transform::changed().size(), 1u);
            Random::InitState(7);
            Random::Range(0, 1'000'000);
            EXPECT_EQ(Random::Range(0, 1'000'000), hostSecond);
            return mine ? mine->GetComponent<Counter>()->updates : -1;
        });
        // One frame ran inside the guest, and the host's two did not reach it.
        EXPECT_EQ(guestUpdates, 1);
        EXPECT_TRUE(destroyedIn.empty());
    }
    // The guest's objects end in their own world; the host's go on.
    EXPECT_EQ(destroyedIn, std::vector<std::string>{"guest"});
    EXPECT_EQ(World::Current().Find("Host"), host);
    World::Current().Frame(1.0f / 60.0f);
    EXPECT_EQ(hostCounter->updates, 3);
}

TEST_F(GuestWorldTest, OneGuestAtATime) {
    GuestWorld guest;
    EXPECT_THROW(GuestWorld second, std::logic_error);
    // The inner Visit throws inside the outer callback, and the exception passes through the outer
    // Visit, which must still restore the host world.
    EXPECT_THROW(guest.Visit([&] { guest.Visit([] {}); }), std::logic_error);
    // The failed inner visit left the outer one's world in place.
    EXPECT_EQ(World::Current().Find("Nothing"), nullptr);
}

}  // namespace
