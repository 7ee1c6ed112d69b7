#pragma once
// Test boards the one way the game makes them: level text read by the real
// loader (LevelFile) and built by the real board builder, so a change in
// either reaches every test. What the level format cannot say is placed by
// hand inside the same build, through the helpers at the end, with the
// tags, layers and sizes of game/board/Board.h.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Vec3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/World.h"
#include "game/board/Board.h"
#include "game/board/WaterController.h"
#include "game/content/BoardBuilder.h"
#include "game/content/LevelFile.h"
#include "game/pieces/CubeController.h"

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

// Rows of board symbols inside a ring of walls, so that a cell's world
// position stays where the rows alone would put it (odd sizes), with the exit
// the format needs: on the ring beside the first free floor cell of an edge
// (top, bottom, left, right), or on an edge wall before one, the ring behind
// it left void; failing both, beyond the ring. The exit's gate keeps its cell
// a wall. Pieces, plates and blocks given in `members` count their cells in
// the ringed rows (one more) and are moved with them.
inline std::vector<std::string> Ringed(const std::vector<std::string>& rows, nlohmann::json& members) {
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    std::vector<std::string> board(static_cast<std::size_t>(height + 2), std::string(static_cast<std::size_t>(width + 2), '$'));
    for (int row = 0; row < height; ++row) board[static_cast<std::size_t>(row + 1)].replace(1, static_cast<std::size_t>(width), rows[static_cast<std::size_t>(row)]);
    struct Side {
        int col, row, dCol, dRow;  // the first edge cell, and along the edge
        int inCol, inRow;          // one cell inwards
        const char* facing;
    };
    const Side sides[] = {{0, 0, 1, 0, 0, 1, "down"}, {0, height - 1, 1, 0, 0, -1, "up"},
                          {0, 0, 0, 1, 1, 0, "right"}, {width - 1, 0, 0, 1, -1, 0, "left"}};
    // In the rows' own cells: the ring is -1 and width / height.
    const auto cell = [&board](int col, int row) -> char& {
        return board[static_cast<std::size_t>(row + 1)][static_cast<std::size_t>(col + 1)];
    };
    // Floor with no piece or block on it, at any level.
    const auto free = [&](int col, int row) {
        if (cell(col, row) != '*') return false;
        const auto here = [col, row](const nlohmann::json& at) { return at[0] == col + 1 && at[1] == row + 1; };
        for (const auto& piece : members.value("pieces", nlohmann::json::array()))
            for (const auto& c : piece["cells"])
                if (here(c["at"])) return false;
        for (const auto& block : members.value("blocks", nlohmann::json::array()))
            if (here(block)) return false;
        return true;
    };
    for (const Side& side : sides) {
        const int count = side.dCol ? width : height;
        for (int i = 0; i < count; ++i) {
            const int col = side.col + side.dCol * i, row = side.row + side.dRow * i;
            int exitCol = col - side.inCol, exitRow = row - side.inRow;
            if (cell(col, row) == '$' && free(col + side.inCol, row + side.inRow)) {
                cell(exitCol, exitRow) = ' ';
                exitCol = col;
                exitRow = row;
            } else if (!free(col, row)) {
                continue;
            }
            cell(exitCol, exitRow) = '*';
            members["exit"] = {{"at", {exitCol + 1, exitRow + 1}}, {"facing", side.facing}};
            return board;
        }
    }
    // No free cell on any edge: a floor cell on the top ring, its exit in a
    // void row above, and a void row below to keep the centre.
    board.insert(board.begin(), std::string(static_cast<std::size_t>(width + 2), ' '));
    board.push_back(std::string(static_cast<std::size_t>(width + 2), ' '));
    board[0][0] = '*';
    board[1][0] = '*';
    members["exit"] = {{"at", {0, 0}}, {"facing", "down"}};
    const auto down = [](nlohmann::json& at) { at[1] = at[1].get<int>() + 1; };
    if (members.contains("pieces"))
        for (auto& piece : members["pieces"])
            for (auto& c : piece["cells"]) down(c["at"]);
    if (members.contains("blocks"))
        for (auto& block : members["blocks"]) down(block);
    if (members.contains("switches"))
        for (auto& group : members["switches"])
            for (auto& plate : group) down(plate);
    return board;
}

// Reads the text through the loader (a refusal fails the test) and loads it
// as its scene; `more` runs inside the same build, after the builder.
inline LevelFile::Data Load(const std::string& text, std::function<void(const LevelFile::Data&)> more = {}) {
    LevelFile::Result read = LevelFile::Parse(text, "test.json");
    // Thrown, so the test stops here rather than on the board it lacks.
    if (!read.ok()) throw std::runtime_error(read.error + "\n" + text);
    const LevelFile::Data level = *read.data;
    engine::Scenes::Register(level.name, [level, more] {
        BoardBuilder::Build(level);
        if (more) more(level);
    });
    engine::World::Current().LoadSceneNow(level.name);
    return level;
}

// The root of the level's piece whose origin cell is `cell`.
inline GameObject* PieceAt(const LevelFile::Cell& cell) {
    GameObject* piece = GameObject::Find(BoardBuilder::PieceName("piece", cell));
    EXPECT_NE(piece, nullptr) << BoardBuilder::PieceName("piece", cell);
    return piece;
}

// ---- by hand, for what the format cannot say -------------------------------
// Cells off the centred grid, heights beyond one level, objects with no
// floor, exit or player around them, two things in one cell: placed as the
// builder places them, one helper for every fixture.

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

// A piece's cell: where it stands and its open sides by the initials of the
// format's side names: L(eft) R(ight) T(op) B(ottom) K (back, -z) F(orward, +z).
struct HandCell {
    float x, y, z;
    std::string open;
};

inline LevelFile::Side SideOf(char initial) {
    switch (initial) {
        case 'L': return LevelFile::Side::Left;
        case 'R': return LevelFile::Side::Right;
        case 'T': return LevelFile::Side::Top;
        case 'B': return LevelFile::Side::Bottom;
        case 'K': return LevelFile::Side::Back;
        default: return LevelFile::Side::Forward;
    }
}

// A piece of a level file from cells at world positions on a board
// `width` x `height`, for a test that reads its pieces that way.
inline nlohmann::json PieceText(const std::vector<HandCell>& cells, int width, int height, bool magnetic) {
    static const char* const kNames[] = {"left", "right", "top", "bottom", "back", "forward"};
    nlohmann::json piece = {{"cells", nlohmann::json::array()}, {"magnetic", magnetic}};
    for (const HandCell& c : cells) {
        const Sokoban::BoardCell at = Sokoban::WorldToCell(Vec3(c.x, c.y, c.z), width, height);
        nlohmann::json open = nlohmann::json::array();
        for (char side : c.open) open.push_back(kNames[static_cast<int>(SideOf(side))]);
        piece["cells"].push_back({{"at", {at.col, at.row, at.level}}, {"open", open}});
    }
    return piece;
}

// A cell of `root` at world position `at`, with an opening for each open
// side ("Opening" and the side's initial) and its spout towards that side.
inline GameObject* Tile(GameObject* root, Vec3 at, const std::string& open) {
    GameObject* tile = Solid(Sokoban::Tag::Tile, Sokoban::Tag::Tile, at, root);
    for (char side : open) {
        GameObject* opening = GameObject::Create(std::string("Opening") + side, &tile->transform());
        opening->tag = Sokoban::Tag::Opening;
        opening->transform().SetPosition(at);
        GameObject* spout = GameObject::Create("Spout", &opening->transform());
        spout->transform().SetPosition(at + LevelFile::SideVector(SideOf(side)) * 0.4f);
    }
    return tile;
}

// A pipe piece: `tag` Crate (movable), PipeStart or PipeEnd. The root stands
// on `root` (else the first cell), turned by `euler` before the cells are
// placed at their world positions.
inline GameObject* Piece(const std::string& name, const char* tag, const std::vector<HandCell>& cells,
                         GameObject* parent = nullptr, std::optional<Vec3> root = {}, Vec3 euler = {}) {
    GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    go->tag = tag;
    const bool movable = go->CompareTag(Sokoban::Tag::Crate);
    go->transform().SetPosition(root ? *root : Vec3(cells.front().x, cells.front().y, cells.front().z));
    go->transform().SetEulerAngles(euler);
    if (movable) go->AddComponent<engine::Rigidbody>();
    for (const HandCell& c : cells) Tile(go, Vec3(c.x, c.y, c.z), c.open);
    if (movable) go->AddComponent<Sokoban::CubeController>();
    auto* water = go->AddComponent<WaterController>();
    water->isStart = go->CompareTag(Sokoban::Tag::PipeStart);
    water->isEnd = go->CompareTag(Sokoban::Tag::PipeEnd);
    return go;
}

// A switch plate on cell `at` of `group` (the plates of one group are
// partners): just above the floor, its trigger from the play plane down.
inline GameObject* Plate(GameObject* group, Vec3 at) {
    GameObject* go = GameObject::Create("Plate", &group->transform());
    go->tag = Sokoban::Tag::SwitchRotator;
    go->layer = Sokoban::Layer::Hole;
    go->transform().SetPosition(at + Vec3(0, 0, 0.4f));
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(Vec3(0.5f, 0.5f, 0.55f));
    box->SetCenter(Vec3(0, 0, -0.175f));
    box->isTrigger = true;
    return go;
}

}  // namespace levelboard
