#pragma once
// Tiny boards for the level controller, the player and the water, placed by
// hand (tests/game/board/LevelBoard.h) inside one scene build, so that
// configuration is set before anything wakes. They stand where the level
// format cannot put them: off the centred grid, with no floor, exit or walk-in
// around them, pieces two levels up or fixed pipes in holes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/board/ButtonController.h"
#include "game/board/ExitLevel.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/board/WaterController.h"
#include "game/navigation/AStarPath.h"
#include "game/pieces/CubeController.h"
#include "game/scenes/Fading.h"
#include "tests/game/board/LevelBoard.h"

namespace boardtest {

using engine::GameObject;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

using Cell = levelboard::HandCell;

inline engine::BoxCollider* AddBox(GameObject* go, float size, bool trigger = false) {
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(Vec3(size, size, size));
    box->isTrigger = trigger;
    return box;
}

class BoardTest : public ::testing::Test {
public:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }

    engine::World& world() { return engine::World::Current(); }

    // Opens a build; everything made until End() wakes together.
    void Begin() {
        world().BeginBuild();
        hudObject = GameObject::Create("GameHud");
        hud = hudObject->AddComponent<Sokoban::GameHud>();
        pipes = GameObject::Create("Pipes");
        hud->levelPipes = pipes;
        walls = GameObject::Create("Walls");
        walls->tag = "Wall";
        holes = GameObject::Create("Holes");
    }
    void End() { world().EndBuild(); }

    Sokoban::PlayerController* AddPlayer(Vec3 at) {
        GameObject* go = GameObject::Create("Player");
        go->tag = "Player";
        go->layer = 8;
        go->transform().SetPosition(at);
        go->AddComponent<engine::Rigidbody>();
        AddBox(go, 0.8f);
        go->AddComponent<engine::Animator>();
        go->AddComponent<engine::AudioSource>();
        GameObject* graphics = GameObject::Create("Graphics", &go->transform());
        graphics->transform().SetLocalScale(Vec3(0.4f, 0.4f, 0.4f));
        auto* p = go->AddComponent<Sokoban::PlayerController>();
        p->playerGraphics = graphics;
        p->gameHud = hud;
        hud->player = p;
        player = p;
        return p;
    }

    GameObject* AddWall(float x, float y) { return levelboard::Wall(Vec3(x, y, 0), walls); }
    GameObject* AddBlock(float x, float y, float z, const char* tag) { return levelboard::Solid(tag, tag, Vec3(x, y, z)); }
    GameObject* AddHole(float x, float y) { return levelboard::Hole(Vec3(x, y, 0), holes); }

    // A pipe piece: tag "Crate" (movable), "PipeStart" or "PipeEnd"; the root
    // stands on the first cell.
    GameObject* AddPiece(const std::string& name, const char* tag, const std::vector<Cell>& cells) {
        return levelboard::Piece(name, tag, cells, pipes);
    }

    GameObject* AddMagnet(const std::string& name, const std::vector<Cell>& cells) {
        GameObject* piece = AddPiece(name, "Crate", cells);
        WaterOf(piece)->isMagnetic = true;
        return piece;
    }

    // The level's undo and restart buttons, bound as a level scene binds them:
    // undo on press and release (it repeats while held), restart on click.
    void AddUndoButtons() {
        GameObject* undoGo = GameObject::Create("UndoButton");
        undoButton = undoGo->AddComponent<engine::Button>();
        undoControl = undoGo->AddComponent<ButtonController>();
        undoControl->player = player;
        engine::Ref<ButtonController> undo(undoControl);
        undoButton->onPress.AddListener([undo] {
            if (undo) undo->UIUndo();
        });
        undoButton->onRelease.AddListener([undo] {
            if (undo) undo->UIUndoUp();
        });

        GameObject* restartGo = GameObject::Create("RestartButton");
        restartButton = restartGo->AddComponent<engine::Button>();
        restartControl = restartGo->AddComponent<ButtonController>();
        restartControl->player = player;
        engine::Ref<ButtonController> restart(restartControl);
        restartButton->onClick.AddListener([restart] {
            if (restart) restart->UIRestart();
        });
    }

    // Shown while the player is crushed.
    GameObject* AddDeadText() {
        GameObject* text = GameObject::Create("DeadText");
        player->deadText = text;
        return text;
    }

    // The opening of `side` on cell `cell` of a piece.
    static GameObject* OpeningOf(GameObject* piece, int cell, char side) {
        engine::Transform* tile = piece->transform().GetChild(cell);
        engine::Transform* opening = tile ? tile->Find(std::string("Opening") + side) : nullptr;
        return opening ? &opening->gameObject() : nullptr;
    }
    static WaterController* WaterOf(GameObject* piece) { return piece->GetComponent<WaterController>(); }

    // The exit on cell (x, y), turned by `angle` degrees about z so that its
    // +y points into the board; closed by its wall.
    ExitLevel* AddExit(float x, float y, float angle) {
        GameObject* go = GameObject::Create("Exit");
        go->layer = 2;
        go->transform().SetPosition(Vec3(x, y, 0));
        go->transform().SetRotation(engine::Quat::Euler(Vec3(0, 0, angle)));
        AddBox(go, 0.9f, true);
        GameObject* wall = GameObject::Create("Tempwall", &go->transform());
        wall->tag = "Wall";
        wall->transform().SetLocalPosition(Vec3::zero());
        AddBox(wall, 0.9f);
        GameObject* effect = GameObject::Create("Particles", &go->transform());
        effect->SetActive(false);
        auto* exit = go->AddComponent<ExitLevel>();
        exit->tempWall = wall;
        exit->particles = effect;
        hud->exitLevel = exit;
        return exit;
    }

    Fading* AddCamera() {
        GameObject* go = GameObject::Create("Main Camera");
        GameObject* cover = GameObject::Create("Fade", &go->transform());
        fadeImage = cover->AddComponent<engine::Image>();
        auto* fader = go->AddComponent<Fading>();
        fader->fadeImage = fadeImage;
        return fader;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Frame(kDt);
    }

    // Asks for a step and runs frames until the player stands still again.
    void Step(float h, float v) {
        player->GetInput(h, v);
        for (int i = 0; i < 240 && player->isMoving; ++i) world().Frame(kDt);
        ASSERT_FALSE(player->isMoving);
    }

    Vec3 PlayerAt() const { return player->transform().position(); }

    GameObject* hudObject = nullptr;
    Sokoban::GameHud* hud = nullptr;
    GameObject* pipes = nullptr;
    GameObject* walls = nullptr;
    GameObject* holes = nullptr;
    Sokoban::PlayerController* player = nullptr;
    engine::Image* fadeImage = nullptr;
    engine::Button* undoButton = nullptr;
    engine::Button* restartButton = nullptr;
    ButtonController* undoControl = nullptr;
    ButtonController* restartControl = nullptr;
};

}  // namespace boardtest
