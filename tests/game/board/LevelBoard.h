#pragma once
// Test boards the one way the game makes them: level text read by the real
// loader (LevelFile) and built by the real board builder, so a change in
// either reaches every test. What the level format cannot say is placed by
// hand inside the same build, through the helpers at the end, with the
// tags, layers and sizes of game/board/Board.h.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Vec3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/World.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/content/BoardBuilder.h"
#include "game/content/LevelFile.h"
#include "game/navigation/AStarPath.h"

namespace levelboard {

using engine::GameObject;
using engine::Vec3;

// A level file's text: the name, the board rows and further members
// (the exit, pieces, switches...) as a JSON object's text.
inline std::string LevelText(const std::string& name, const std::vector<std::string>& rows,
                             const nlohmann::json& members) {
    nlohmann::json level = members;
    level["name"] = name;
    level["board"] = rows;
    return level.dump();
}

// Reads the text through the loader (a refusal fails the test) and loads it
// as its scene; `more` runs inside the same build, after the builder.
inline LevelFile::Data Load(const std::string& text, std::function<void(const LevelFile::Data&)> more = {}) {
    LevelFile::Result read = LevelFile::Parse(text, "test.json");
    EXPECT_TRUE(read.ok()) << read.error;
    if (!read.ok()) return {};
    const LevelFile::Data level = *read.data;
    engine::Scenes::Register(level.name, [level, more] {
        BoardBuilder::Build(level);
        if (more) more(level);
    });
    engine::World::Current().LoadSceneNow(level.name);
    return level;
}

// Frames until the player has walked in and may move.
inline void WalkIn(float dt) {
    engine::World& world = engine::World::Current();
    auto* player = world.FindObjectOfType<Sokoban::PlayerController>();
    for (int i = 0; i < 600 && (AStarPath::isEntering || !player || !player->canMove); ++i) world.Frame(dt);
    ASSERT_FALSE(AStarPath::isEntering);
}

// The player starts on `at` rather than inside the exit (the format always
// walks it in there): moved, with its history begun again as after a walk-in.
inline void StartPlayerAt(Sokoban::PlayerController& player, Vec3 at) {
    player.transform().SetPosition(at);
    player.initialPosition = at;
    player.ClearUndoStuff();
}

// ---- by hand, for what the format cannot say -------------------------------

inline GameObject* Solid(const std::string& name, const char* tag, Vec3 at, GameObject* parent = nullptr,
                         int layer = Sokoban::Layer::Board) {
    GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    go->tag = tag;
    go->layer = layer;
    go->transform().SetPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(Vec3(Sokoban::kCellCollider, Sokoban::kCellCollider, Sokoban::kCellCollider));
    return go;
}
inline GameObject* Wall(Vec3 at, GameObject* parent = nullptr) { return Solid("Wall", Sokoban::Tag::Wall, at, parent); }
inline GameObject* Hole(Vec3 at, GameObject* parent = nullptr) {
    return Solid("Hole", Sokoban::Tag::WallPlayer, at, parent, Sokoban::Layer::Hole);
}

}  // namespace levelboard
