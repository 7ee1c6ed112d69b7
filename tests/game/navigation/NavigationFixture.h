#pragma once
// Boards for the touch navigation, drawn as text and built from level text
// by the real loader and board builder, plus fingers that touch the screen
// through the board's camera.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Vec2.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/board/ExitLevel.h"
#include "game/navigation/AStarGrid.h"
#include "game/navigation/AStarPath.h"
#include "tests/game/board/LevelBoard.h"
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
    // Built as the puzzle `scene`, so tests can name it.
    void Load(const std::vector<std::string>& rows, const std::string& scene = "Board") {
        height = static_cast<int>(rows.size());
        width = static_cast<int>(rows.front().size());
        levelboard::Load(LevelText(rows, scene), [this, rows](const LevelFile::Data& level) {
            Finish(rows);
            pieces.clear();
            for (const LevelFile::Piece& piece : level.pieces) pieces.push_back(levelboard::PieceAt(piece.cells.front().at));
        });
        camera = engine::Camera::main();
        Frames(1);  // first frames: grid sizes, the level's history begins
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
    std::vector<GameObject*> pieces;
    int width = 0;
    int height = 0;

private:
    // The rows as board symbols and extras, inside the ring the exit needs.
    std::string LevelText(const std::vector<std::string>& rows, const std::string& scene) const {
        std::vector<std::string> board = rows;
        nlohmann::json pieces = nlohmann::json::array();
        nlohmann::json plates = nlohmann::json::array();
        nlohmann::json blocks = nlohmann::json::array();
        const auto piece = [&pieces](int col, int row, int level) {
            pieces.push_back({{"cells", {{{"at", {col, row, level}}}}}});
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
        nlohmann::json members = {{"pieces", pieces}};
        if (!blocks.empty()) members["blocks"] = blocks;
        if (!plates.empty()) members["switches"] = {plates};
        const std::vector<std::string> ringed = levelboard::Ringed(board, members);
        return levelboard::LevelText(scene, ringed, members);
    }

    // Inside the build: what the format cannot say, and the fixture's handles.
    void Finish(const std::vector<std::string>& rows) {
        engine::World& w = world();
        hud = w.FindObjectOfType<Sokoban::GameHud>();
        player = w.FindObjectOfType<Sokoban::PlayerController>();
        grid = w.FindObjectOfType<AStarGrid>();
        path = grid->GetComponent<AStarPath>();
        // These boards have no way in: the player stands where the rows put
        // it and the level knows no exit (the format has no other start).
        hud->exitLevel = nullptr;
        w.FindObjectOfType<ExitLevel>()->gameObject().name = "Gate";
        player->transform().SetPosition(CellAt(0, 0));
        // The walk grid covers the rows, not the ring round them.
        grid->gridWorldSize = Vec2(static_cast<float>(width), static_cast<float>(height));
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

}  // namespace navtest
