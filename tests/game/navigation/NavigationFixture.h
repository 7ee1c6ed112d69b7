#pragma once
// Boards for the touch navigation, drawn as text and placed as the board
// builder places them (centred on the origin, a walk grid of the board's odd
// size, a main camera looking down the board), plus fingers that touch the
// screen through that camera.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenes.h"
#include "game/navigation/AStarGrid.h"
#include "game/navigation/AStarPath.h"
#include "tests/game/switches/SwitchFixture.h"

namespace navtest {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

class NavigationTest : public switchtest::SwitchTest {
public:
    // Rows top first, an odd number of odd-length rows:
    //   '#' wall   '.' floor   '@' player (on floor)   'c' one-cell piece
    //   'S' start pipe   's' switch plate of group one   'r' one with a piece on it
    //   '_' empty hole   'f' hole over a block   'p' hole with a piece dropped in
    //   'w' hole over a wall   'W' wall, then a filled hole, in one cell
    //   'V' filled hole, then a wall, in one cell
    // Built as the scene `scene`, so tests can name the puzzle.
    void Load(const std::vector<std::string>& rows, const std::string& scene = "Board") {
        engine::Scenes::Register(scene, [this, rows] { Build(rows); });
        world().LoadSceneNow(scene);
        Frames(1);  // first frames: grid sizes, the walk-in gate opens
        ASSERT_FALSE(AStarPath::isEntering);
    }

    Vec3 CellAt(int col, int row) const {
        return {static_cast<float>(col - width / 2), static_cast<float>(height / 2 - row), 0.0f};
    }

    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // One finger: down and up at a cell with nothing in between.
    void Tap(Vec3 cell) {
        auto& feed = engine::Input::feed();
        feed.BeginTouch(0, ScreenOf(cell));
        Frames(1);
        feed.EndTouch(0, ScreenOf(cell));
        Frames(1);
    }
    // Down at a cell, along `dir` in moves of at most 8 pixels to `cells`
    // cells beyond it; lifted unless `lift` is false.
    void Swipe(Vec3 cell, Vec3 dir, float cells, bool lift = true) {
        auto& feed = engine::Input::feed();
        const Vec2 from = ScreenOf(cell);
        const Vec2 to = ScreenOf(cell + dir * cells);
        feed.BeginTouch(0, from);
        Frames(1);
        const int moves = static_cast<int>(std::ceil(Vec2::Distance(from, to) / 8.0f));
        for (int i = 1; i <= moves; ++i) {
            feed.MoveTouch(0, Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(moves)));
            Frames(1);
        }
        if (!lift) return;
        feed.EndTouch(0, to);
        Frames(1);
    }

    bool Busy() const {
        return player->isMoving || path->IsWalking() || hud->isAnimating || hud->pipesAreFalling;
    }
    void Settle(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && Busy(); ++i) Frames(1);
        ASSERT_FALSE(Busy());
    }

    struct Marker {
        std::string kind;
        Vec3 cell;
        float angle;
        friend bool operator==(const Marker& a, const Marker& b) {
            return a.kind == b.kind && a.cell == b.cell && std::fabs(a.angle - b.angle) < 1e-3f;
        }
        friend void PrintTo(const Marker& m, std::ostream* os) {
            *os << m.kind << "(" << m.cell.x << "," << m.cell.y << ")@" << m.angle;
        }
    };
    // The live children of "GridPath", in order.
    std::vector<Marker> Markers() const {
        std::vector<Marker> out;
        for (engine::Transform* child : path->transform().children()) {
            const GameObject& m = child->gameObject();
            if (m.pendingDestroy()) continue;
            const std::string kind = m.name.substr(0, m.name.find('('));
            out.push_back({kind, child->position(), child->eulerAngles().z});
        }
        return out;
    }

    engine::Camera* camera = nullptr;
    AStarGrid* grid = nullptr;
    AStarPath* path = nullptr;
    GameObject* switches = nullptr;
    std::vector<GameObject*> pieces;
    int width = 0;
    int height = 0;

private:
    void Build(const std::vector<std::string>& rows) {
        height = static_cast<int>(rows.size());
        width = static_cast<int>(rows.front().size());
        BeginBoard();
        switches = Group();
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                const Vec3 at = CellAt(col, row);
                const std::string name = std::to_string(col) + "-" + std::to_string(row);
                switch (rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]) {
                    case '#': AddWall(at.x, at.y); break;
                    case '@': AddPlayer(at); break;
                    case 'c': pieces.push_back(AddPiece("piece-" + name, "Crate", {{at.x, at.y, 0, ""}})); break;
                    case 'S': AddPiece("start-" + name, "PipeStart", {{at.x, at.y, 0, ""}}); break;
                    case 's': AddPlate(switches, at.x, at.y); break;
                    case 'r':  // a plate with a one-cell piece standing on it
                        AddPlate(switches, at.x, at.y);
                        pieces.push_back(AddPiece("rider-" + name, "Crate", {{at.x, at.y, 0, ""}}));
                        break;
                    case '_': AddHole(at.x, at.y); break;
                    case 'f':
                        AddHole(at.x, at.y);
                        AddBlock(at.x, at.y, 1, "WallPipe");
                        break;
                    case 'p':
                        AddHole(at.x, at.y);
                        pieces.push_back(AddPiece("dropped-" + name, "Crate", {{at.x, at.y, 1, ""}}));
                        break;
                    case 'w':
                        AddHole(at.x, at.y);
                        AddBlock(at.x, at.y, 1, "Wall");
                        break;
                    case 'W':
                        AddWall(at.x, at.y);
                        AddHole(at.x, at.y);
                        AddBlock(at.x, at.y, 1, "WallPipe");
                        break;
                    case 'V':
                        AddHole(at.x, at.y);
                        AddBlock(at.x, at.y, 1, "WallPipe");
                        AddWall(at.x, at.y);
                        break;
                    default: break;
                }
            }
        }

        if (!player) AddPlayer(CellAt(0, 0));

        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition(Vec3(0, 0, -12));
        camera = cam->AddComponent<engine::Camera>();

        GameObject* go = GameObject::Create("GridPath");
        grid = go->AddComponent<AStarGrid>();
        grid->gridWorldSize = Vec2(static_cast<float>(width), static_cast<float>(height));
        grid->wallMask = engine::LayerMask::GetMask(0, 9);
        path = go->AddComponent<AStarPath>();
        path->player = &player->gameObject();
        path->gameHud = hud;
        path->footstepPrefab = Template("Footprint");
        path->linestepPrefab = Template("LineMarker");
        path->pushstepPrefab = Template("PushMarker");
        End();
    }

    static GameObject* Template(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<engine::SpriteRenderer>();
        go->SetActive(false);
        return go;
    }
};

}  // namespace navtest
