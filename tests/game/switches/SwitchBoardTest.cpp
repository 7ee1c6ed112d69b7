// Switch plates as puzzle scenes build them from a level file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/World.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"
#include "game/content/BoardBuilder.h"
#include "game/content/LevelFile.h"
#include "game/switches/SwitchRotator.h"

using engine::GameObject;
using engine::Vec3;
using engine::World;

namespace {

// 7 x 5: a group of three plates (one under a piece) and a plate alone.
constexpr const char* kLevel = R"({
  "name": "9-Plates",
  "board": ["$$$$$$$", "$d*v*D$", "$*****$", "$*****$", "$$$*$$$"],
  "exit": {"at": [3, 4], "facing": "up"},
  "switches": [[[1, 2], [3, 1], [5, 2]], [[3, 3]]]
})";

class SwitchBoardTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
};

bool PlateAt(Vec3 at) {
    for (engine::Collider* c : engine::Physics::OverlapSphere(at, 0.01f))
        if (c->gameObject().CompareTag("SwitchRotator")) return true;
    return false;
}

TEST_F(SwitchBoardTest, GroupsShareAParentAndEachPlateIsWired) {
    auto loaded = LevelFile::Parse(kLevel, "plates.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    const LevelFile::Data level = *loaded.data;
    engine::Scenes::Register(level.name, [&level] { BoardBuilder::Build(level); });
    World::Current().LoadSceneNow(level.name);
    World::Current().Frame(1.0f / 60.0f);

    const std::vector<SwitchRotator*> plates = World::Current().FindObjectsOfType<SwitchRotator>();
    ASSERT_EQ(plates.size(), 4u);
    auto* hud = GameObject::Find("GameHud")->GetComponent<Sokoban::GameHud>();
    const std::size_t partners[] = {2, 2, 2, 0};
    for (std::size_t i = 0; i < plates.size(); ++i) {
        const SwitchRotator* plate = plates[i];
        const GameObject& go = plate->gameObject();
        SCOPED_TRACE(go.name);
        EXPECT_EQ(go.tag, "SwitchRotator");
        EXPECT_EQ(go.layer, Sokoban::Layer::Hole);
        EXPECT_EQ(plate->partners.size(), partners[i]);
        EXPECT_EQ(plate->gameHud.get(), hud);
        EXPECT_EQ(plate->audioSource.get(), hud->movePipeSource.get());
        EXPECT_TRUE(plate->hitMetalSound && plate->switchUp && plate->switchDown && plate->switchUp != plate->switchDown);
        ASSERT_TRUE(plate->spriteRenderer);
        EXPECT_EQ(plate->spriteRenderer->sprite, plate->switchUp);

        // Found by a cell probe at the play plane and just above the floor,
        // not from a cell up nor from the next cell.
        const Vec3 at = go.transform().position();
        EXPECT_FLOAT_EQ(at.z, 0.4f);
        const Vec3 cell(at.x, at.y, 0);
        EXPECT_TRUE(PlateAt(cell));
        EXPECT_TRUE(PlateAt(cell + Vec3(0.2f, -0.2f, 0.45f)));
        EXPECT_FALSE(PlateAt(cell + Vec3(0, 0, -0.1f)));
        EXPECT_FALSE(PlateAt(cell + Vec3(0.3f, 0, 0)));
    }
    EXPECT_EQ(plates[0]->transform().parent(), plates[2]->transform().parent());
    EXPECT_NE(plates[0]->transform().parent(), plates[3]->transform().parent());
    EXPECT_EQ(plates[1]->partners[0].get(), plates[0]);
    EXPECT_EQ(plates[1]->partners[1].get(), plates[2]);
}

}  // namespace
