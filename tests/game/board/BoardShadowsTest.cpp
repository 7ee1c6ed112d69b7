// Shadows under the pieces and the player of a built board follow what moves,
// the frames of a move and the rest after it included.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Vec3.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/board/BoardShadows.h"
#include "game/play/PuzzleRun.h"

using engine::Vec3;

namespace {

class BoardShadowsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }

    // Where the active shadows lie, in cells.
    static std::vector<Vec3> Shadows() {
        std::vector<Vec3> out;
        const auto* shadows = engine::World::Current().FindObjectOfType<BoardShadows>();
        if (!shadows) return out;
        for (const engine::Transform* t : shadows->transform().children())
            if (t->gameObject().activeInHierarchy()) out.push_back(t->position());
        return out;
    }
    // Every piece tile and the player, in cells.
    static std::vector<Vec3> Casters() {
        std::vector<Vec3> out;
        for (engine::GameObject* go : engine::World::Current().FindGameObjectsWithTag("Tile")) {
            const engine::Transform* parent = go->transform().parent();
            if (parent && parent->gameObject().name != "Player") out.push_back(go->transform().position());
        }
        if (engine::GameObject* player = engine::World::Current().Find("Player"))
            out.push_back(player->transform().position());
        return out;
    }
    // Shadows are cast in the update, before the frame's sequences move
    // anything: one frame shows where the casters stood when it began.
    static void ExpectUnderEachCasterAfterAFrame() {
        const std::vector<Vec3> casters = Casters();
        engine::World::Current().Frame(1.0f / 60.0f);
        const std::vector<Vec3> shadows = Shadows();
        ASSERT_EQ(shadows.size(), casters.size());
        for (const Vec3 c : casters) {
            bool found = false;
            for (const Vec3 s : shadows) found = found || (s.x == c.x && s.y == c.y && s.z > c.z);
            EXPECT_TRUE(found) << "no shadow under " << c.x << ", " << c.y;
        }
    }
};

TEST_F(BoardShadowsTest, FollowTheWalkAndThePushedPiece) {
    PuzzleRun run;
    ASSERT_EQ(run.Open(SLUICE_CONTENT_DIR "/levels/1-last-one-out.json"), "");
    run.Settle();
    ExpectUnderEachCasterAfterAFrame();

    // Two steps left, then up twice: the second pushes a piece two rows up.
    for (char move : std::string("LLUU")) run.Step(move);
    ExpectUnderEachCasterAfterAFrame();
    // Mid-step: the player and its shadow between two cells.
    run.Step('D');
    engine::Input::feed().PressKey(engine::KeyCode::RightArrow);
    engine::World::Current().Frame(1.0f / 60.0f);
    engine::Input::feed().ReleaseKey(engine::KeyCode::RightArrow);
    for (int i = 0; i < 3; ++i) engine::World::Current().Frame(1.0f / 60.0f);
    ExpectUnderEachCasterAfterAFrame();
    ExpectUnderEachCasterAfterAFrame();
    for (int i = 0; i < 30; ++i) engine::World::Current().Frame(1.0f / 60.0f);
    ExpectUnderEachCasterAfterAFrame();
}

}  // namespace
