#pragma once
// Tiny boards for the level controller, the player, the water and the touch
// navigation. LoadRows draws one as rows, built from level text by the real
// loader and board builder. The rest are placed by hand (the helpers of
// tests/game/board/LevelBoard.h) between Begin() and End(), one scene build,
// where the format cannot put them: off the centred grid, with no floor,
// exit or walk-in around them, pieces two levels up, fixed pipes in holes.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
#include "game/navigation/AStarGrid.h"
#include "game/navigation/AStarPath.h"
#include "game/pieces/CubeController.h"
#include "game/stage/Fading.h"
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

    // Rows top first, an odd number of odd-length rows, built from level
    // text by the real loader and board builder as the puzzle `scene`:
    //   '#' wall   '.' floor   '@' player (on floor; else the top left cell)
    //   'c' one-cell piece   'S' start pipe   'E' end pipe   '-' pipe stop
    //   'B' block   's' switch plate of group one   'r' one with a piece on it
    //   '_' empty hole   'f' hole over a block   'p' hole with a piece dropped in
    //   'w' hole over a wall   'W' wall, then a filled hole, in one cell
    //   'V' filled hole, then a wall, in one cell
    // The centre cell is the world origin; `byHand` runs inside the build.
    void LoadRows(const std::vector<std::string>& rows, const std::string& scene = "Board",
                  const std::function<void()>& byHand = {}) {
        height = static_cast<int>(rows.size());
        width = static_cast<int>(rows.front().size());
        levelboard::Load(LevelText(rows, scene), [this, rows, byHand](const LevelFile::Data& level) {
            TakeHandles(level);
            Finish(rows);
            if (byHand) byHand();
        });
    }

    // A level of board symbols as they stand, with `members` (the exit,
    // pieces...), built by the real loader and builder: the player walks in.
    void LoadLevel(const std::vector<std::string>& symbols, const nlohmann::json& members,
                   const std::string& scene = "Board", const std::function<void()>& byHand = {}) {
        height = static_cast<int>(symbols.size());
        width = static_cast<int>(symbols.front().size());
        levelboard::Load(levelboard::LevelText(scene, symbols, members), [this, byHand](const LevelFile::Data& level) {
            TakeHandles(level);
            if (byHand) byHand();
        });
    }

    // LoadLevel with these pieces, each given by its cells' world positions;
    // a built piece takes the name it has here.
    struct NamedPiece {
        std::string name;
        std::vector<Cell> cells;
        bool magnetic = false;
    };
    std::map<std::string, GameObject*> LoadPieces(const std::vector<std::string>& symbols, const nlohmann::json& exit,
                                                  const std::vector<NamedPiece>& named) {
        const int w = static_cast<int>(symbols.front().size()), h = static_cast<int>(symbols.size());
        nlohmann::json members = {{"exit", exit}, {"pieces", nlohmann::json::array()}};
        for (const NamedPiece& piece : named) members["pieces"].push_back(levelboard::PieceText(piece.cells, w, h, piece.magnetic));
        std::map<std::string, GameObject*> made;
        LoadLevel(symbols, members, "Board", [&] {
            for (std::size_t i = 0; i < named.size(); ++i) {
                pieces[i]->name = named[i].name;
                made[named[i].name] = pieces[i];
            }
        });
        return made;
    }

    Vec3 CellAt(int col, int row) const {
        return {static_cast<float>(col - width / 2), static_cast<float>(height / 2 - row), 0.0f};
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Frame(kDt);
    }

    // Runs frames until the walk-in has handed control to the player.
    void FinishWalkIn() {
        for (int i = 0; i < 300 && !(player->canMove && !Sokoban::GameHud::CurrentLevel()->isEntering); ++i) Frames(1);
        ASSERT_TRUE(player->canMove);
    }

    // Asks for a step and runs frames until the player stands still again.
    void Step(float h, float v) {
        player->GetInput(h, v);
        for (int i = 0; i < 240 && player->isMoving; ++i) world().Frame(kDt);
        ASSERT_FALSE(player->isMoving);
    }

    Vec3 PlayerAt() const { return player->transform().position(); }

    std::vector<GameObject*> pieces;  // the level's shaped pieces, in file order
    int width = 0;
    int height = 0;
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

private:
    // The rows as board symbols and extras, inside the ring the exit needs.
    std::string LevelText(const std::vector<std::string>& rows, const std::string& scene) const {
        std::vector<std::string> board = rows;
        nlohmann::json shaped = nlohmann::json::array();
        nlohmann::json plates = nlohmann::json::array();
        nlohmann::json blocks = nlohmann::json::array();
        const auto piece = [&shaped](int col, int row, int level) {
            // Spelled out: a one-element brace list is an array to one compiler, a copy to another.
            nlohmann::json cell = nlohmann::json::object();
            cell["at"] = nlohmann::json::array({col, row, level});
            shaped.push_back({{"cells", nlohmann::json::array({cell})}});
        };
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                const int c = col + 1, r = row + 1;  // in the ringed rows
                char& cell = board[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
                const char mark = cell;
                cell = '*';
                switch (mark) {
                    case '#': cell = '$'; break;
                    case 'c': piece(c, r, 0); break;
                    case 'S': cell = 'a'; break;
                    case 'E': cell = 'A'; break;
                    case '-': cell = '-'; break;
                    case 'B': blocks.push_back({c, r, 0}); break;
                    case 's': plates.push_back({c, r}); break;
                    case 'r':
                        plates.push_back({c, r});
                        piece(c, r, 0);
                        break;
                    case '_': case 'w': case 'V': cell = '_'; break;
                    case 'f':
                        cell = '_';
                        blocks.push_back({c, r, 1});
                        break;
                    case 'p':
                        cell = '_';
                        piece(c, r, 1);
                        break;
                    default: break;
                }
            }
        }
        nlohmann::json members = {{"pieces", shaped}};
        if (!blocks.empty()) members["blocks"] = blocks;
        if (!plates.empty()) members["switches"] = nlohmann::json::array({plates});
        const std::vector<std::string> ringed = levelboard::Ringed(board, members);
        return levelboard::LevelText(scene, ringed, members);
    }

    // The built level's objects, for the tests and the hand placement.
    void TakeHandles(const LevelFile::Data& level) {
        engine::World& w = world();
        hud = w.FindObjectOfType<Sokoban::GameHud>();
        hudObject = &hud->gameObject();
        pipes = hud->levelPipes.get();
        walls = GameObject::Find("Walls");
        holes = GameObject::Find("Holes");
        player = w.FindObjectOfType<Sokoban::PlayerController>();
        pieces.clear();
        for (const LevelFile::Piece& piece : level.pieces) pieces.push_back(levelboard::PieceAt(piece.cells.front().at));
    }

    // Inside the build: what the format cannot say.
    void Finish(const std::vector<std::string>& rows) {
        engine::World& w = world();
        // These boards have no way in: the player stands where the rows put
        // it and the level knows no exit (the format has no other start).
        hud->exitLevel = nullptr;
        w.FindObjectOfType<ExitLevel>()->gameObject().name = "Gate";
        player->transform().SetPosition(CellAt(0, 0));
        // The walk grid covers the rows, not the ring round them.
        w.FindObjectOfType<AStarGrid>()->gridWorldSize = engine::Vec2(static_cast<float>(width), static_cast<float>(height));
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                const Vec3 at = CellAt(col, row);
                const char mark = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
                if (mark == '@') player->transform().SetPosition(at);
                // The format has one thing a cell: a hole over a wall, and a
                // wall with a filled hole in the order the grid judges them.
                const Vec3 below = at + Vec3(0, 0, 1);
                if (mark == 'w') levelboard::Solid("Block", Sokoban::Tag::Wall, below);
                if (mark == 'W') {
                    levelboard::Wall(at);
                    levelboard::Hole(at);
                    levelboard::Solid("Block", Sokoban::Tag::WallPipe, below);
                }
                if (mark == 'V') {
                    levelboard::Solid("Block", Sokoban::Tag::WallPipe, below);
                    levelboard::Wall(at);
                }
            }
        }
    }
};

}  // namespace boardtest
