#pragma once
// Boards with switch plates, placed by hand as the board fixture's are
// (tests/game/board/LevelBoard.h), with one parent per group of partners.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/switches/SwitchRotator.h"
#include "tests/game/board/BoardFixture.h"

namespace switchtest {

using engine::GameObject;
using engine::Vec3;

class SwitchTest : public boardtest::BoardTest {
public:
    // Opens a build with the level's sound sources in place.
    void BeginBoard() {
        Begin();
        moveSource = GameObject::Create("MovePipeSource", &hudObject->transform())->AddComponent<engine::AudioSource>();
        hud->movePipeSource = moveSource;
        hud->rotateSource = GameObject::Create("RotateSource", &hudObject->transform())->AddComponent<engine::AudioSource>();
        hudObject->AddComponent<engine::AudioSource>();
        hud->canSound = Clip("clunk");
        hud->rotateSound = Clip("turn");
    }

    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
        return engine::AudioClip::Create(name, std::vector<float>(4410, 0.1f), 44100);
    }

    GameObject* Group(const std::string& name = "Switches") { return GameObject::Create(name); }

    SwitchRotator* AddPlate(GameObject* group, float x, float y) {
        GameObject* go = levelboard::Plate(group, Vec3(x, y, 0));
        go->AddComponent<engine::SpriteRenderer>()->sprite = up;
        auto* plate = go->AddComponent<SwitchRotator>();
        plate->switchUp = up;
        plate->switchDown = down;
        plate->hitMetalSound = metal;
        return plate;
    }

    // Moves a piece's root to `at` without moving its cells.
    static void Repivot(GameObject* root, Vec3 at) {
        std::vector<Vec3> cells;
        for (engine::Transform* child : root->transform().children()) cells.push_back(child->position());
        root->transform().SetPosition(at);
        for (std::size_t i = 0; i < cells.size(); ++i) root->transform().GetChild(static_cast<int>(i))->SetPosition(cells[i]);
    }

    // A crate standing one cell up on a wall: what a raised rider can meet.
    GameObject* AddPerched(const std::string& name, float x, float y) {
        AddWall(x, y);
        return AddPiece(name, "Crate", {{x, y, -1, ""}});
    }

    // Signed turn about z in degrees, (-180, 180].
    static float TurnOf(const GameObject* go) {
        float z = go->transform().eulerAngles().z;
        if (z > 180.0f) z -= 360.0f;
        return z;
    }

    static std::vector<Vec3> CellsOf(const GameObject* root) {
        std::vector<Vec3> cells;
        for (engine::Transform* child : root->transform().children())
            if (child->gameObject().CompareTag("Tile")) cells.push_back(child->position());
        return cells;
    }

    static bool Near(Vec3 a, Vec3 b) { return (a - b).magnitude() < 1e-4f; }

    static bool SameCells(std::vector<Vec3> actual, std::vector<Vec3> expected) {
        if (actual.size() != expected.size()) return false;
        for (const Vec3& e : expected) {
            bool found = false;
            for (const Vec3& a : actual) found = found || Near(a, e);
            if (!found) return false;
        }
        return true;
    }

    std::shared_ptr<engine::Sprite> up = engine::Sprite::Create("up");
    std::shared_ptr<engine::Sprite> down = engine::Sprite::Create("down");
    std::shared_ptr<engine::AudioClip> metal = Clip("metal");
    engine::AudioSource* moveSource = nullptr;
};

}  // namespace switchtest
