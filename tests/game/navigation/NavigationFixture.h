#pragma once
// Boards for the touch navigation, drawn as rows (BoardTest::LoadRows), plus
// fingers that touch the screen through the board's camera.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/board/GameHud.h"
#include "game/navigation/AStarGrid.h"
#include "game/navigation/AStarPath.h"
#include "tests/game/switches/SwitchFixture.h"

namespace navtest {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

class NavigationTest : public switchtest::SwitchTest {
public:
    // A board of rows (BoardTest::LoadRows) with its walk grid and camera.
    void Load(const std::vector<std::string>& rows, const std::string& scene = "Board") {
        LoadRows(rows, scene);
        grid = world().FindObjectOfType<AStarGrid>();
        path = grid->GetComponent<AStarPath>();
        camera = engine::Camera::main();
        Frames(1);  // first frames: grid sizes, the level's history begins
        ASSERT_FALSE(Sokoban::GameHud::CurrentLevel()->isEntering);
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

};

}  // namespace navtest
