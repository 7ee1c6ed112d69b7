#pragma once
// The words every board component shares: the tags and layers the board
// builder gives what it places, the sizes of their colliders, the heights that
// count as raised or dropped, cells and world positions, and the small probes
// the board rules ask with. A change here reaches the builder, every
// component and every test alike.
#include <string_view>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Sokoban {

// Tags. A movable piece is a "Crate" root whose cells are "Tile" children;
// fixed start and end pipes are "PipeStart" / "PipeEnd" roots with "Tile" cells.
namespace Tag {
inline constexpr char Tile[] = "Tile";
inline constexpr char Crate[] = "Crate";
inline constexpr char PipeStart[] = "PipeStart";
inline constexpr char PipeEnd[] = "PipeEnd";
inline constexpr char PipeMesh[] = "PipeMesh";              // a cell's drawn pipe
inline constexpr char PipeMeshHolder[] = "PipeMeshHolder";  // what a piece's pipes hang from
inline constexpr char Opening[] = "Opening";                // a marker towards a cell's open side
inline constexpr char Wall[] = "Wall";                      // hedge cells and their group
inline constexpr char WallPipe[] = "WallPipe";              // a solid block
inline constexpr char WallPipes[] = "WallPipes";            // a pipe stop: stops pieces, not the player
inline constexpr char WallPlayer[] = "WallPlayer";          // a hole marker
inline constexpr char SwitchRotator[] = "SwitchRotator";    // a switch plate
inline constexpr char Player[] = "Player";
inline constexpr char SuccessHum[] = "SuccessHum";          // an end pipe's hum while wet
}  // namespace Tag

// Object layers of the board and the masks the rules probe with.
namespace Layer {
inline constexpr int Board = 0;  // piece cells, walls, blocks
inline constexpr int Watch = engine::LayerMask::kIgnoreRaycastLayer;  // the exit's trigger
inline constexpr int Player = 8;
inline constexpr int Hole = 9;  // hole markers (and switch plates)
}  // namespace Layer
namespace Mask {
inline constexpr int Board = 1 << Layer::Board;
inline constexpr int Hole = 1 << Layer::Hole;
// What the walk grid sees: the board and its holes.
inline constexpr int Walls = Board | Hole;
}  // namespace Mask

// Board colliders are boxes a little smaller than a cell, so a ray to a
// neighbouring cell hits at 0.55 and a cell two away is out of reach.
inline constexpr float kCellCollider = 0.9f;
inline constexpr float kPlayerCollider = 0.8f;

// What a cell holds is asked of the physics scene with a tiny sphere at the
// cell's centre; every board rule uses this one radius unless it says otherwise.
inline constexpr float kCellProbeRadius = 0.01f;

// Heights: +z goes into the board. A cell above the play plane by more than
// half a cell is raised (it passes over walls); one below it by more than
// half a cell has dropped into a hole.
inline constexpr float kRaised = -0.5f;
inline constexpr float kDropped = 0.5f;
// Half a cell: positions closer than this share a row, a column or a level.
inline constexpr float kHalfCell = 0.5f;
// Within this much of a line a cell counts as on it.
inline constexpr float kOnLine = 0.25f;

inline bool IsRaised(engine::Vec3 at) { return at.z < kRaised; }
inline bool IsDropped(engine::Vec3 at) { return at.z > kDropped; }

// A cell of a board `width` x `height`: col from the left, row from the top,
// level up from the play plane. The board is centred on the world origin:
// x = col - floor(width / 2), y = floor(height / 2) - row, z = level.
struct BoardCell {
    int col = 0;
    int row = 0;
    int level = 0;
};
inline engine::Vec3 CellToWorld(BoardCell cell, int width, int height) {
    // Integer halves of non-negative sizes are their floors.
    return {static_cast<float>(cell.col - width / 2), static_cast<float>(height / 2 - cell.row),
            static_cast<float>(cell.level)};
}
// The cell a world position lies in.
inline BoardCell WorldToCell(engine::Vec3 at, int width, int height) {
    return {engine::Mathf::RoundToInt(at.x) + width / 2, height / 2 - engine::Mathf::RoundToInt(at.y),
            engine::Mathf::RoundToInt(at.z)};
}

// The sides a pipe cell opens towards, as level files name them, and one
// cell towards each: top is +y, back is -z (out of the board).
enum class Side { Left, Right, Top, Bottom, Back, Forward };
inline engine::Vec3 SideVector(Side side) {
    switch (side) {
        case Side::Left: return engine::Vec3::left();
        case Side::Right: return engine::Vec3::right();
        case Side::Top: return engine::Vec3::up();
        case Side::Bottom: return engine::Vec3::down();
        case Side::Back: return engine::Vec3::back();
        case Side::Forward: return engine::Vec3::forward();
    }
    return engine::Vec3::zero();
}

// Probes.
inline bool HasTag(const engine::GameObject* go, std::string_view tag) { return go && go->CompareTag(tag); }
// The object's parent object; null for a root or for no object.
inline engine::GameObject* ParentOf(const engine::GameObject* go) {
    engine::Transform* parent = go ? go->transform().parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}
inline engine::GameObject* ParentOf(const engine::GameObject& go) { return ParentOf(&go); }
inline bool AnyTagged(const std::vector<engine::Collider*>& found, std::string_view tag) {
    for (engine::Collider* c : found)
        if (c->gameObject().CompareTag(tag)) return true;
    return false;
}
// Every collider at a cell's centre, on any layer, triggers included.
inline std::vector<engine::Collider*> CellProbe(engine::Vec3 at, int mask = engine::LayerMask::kAllLayers) {
    return engine::Physics::OverlapSphere(at, kCellProbeRadius, mask);
}
inline bool AnyTagged(engine::Vec3 at, std::string_view tag) { return AnyTagged(CellProbe(at), tag); }

// A wall cell or a "WallPipe" block: nothing enters its cell, and a raised
// piece rests on it.
inline bool IsFixedSolid(const engine::GameObject& go) { return go.CompareTag(Tag::Wall) || go.CompareTag(Tag::WallPipe); }
// A cell of a fixed start or end pipe.
inline bool IsFixedPipeCell(const engine::GameObject& go) {
    if (!go.CompareTag(Tag::Tile)) return false;
    const engine::GameObject* parent = ParentOf(go);
    return HasTag(parent, Tag::PipeStart) || HasTag(parent, Tag::PipeEnd);
}

// The four board directions: a push or a tilt always goes along one of them.
inline bool IsUp(engine::Vec3 d) { return d.y > kHalfCell; }
inline bool IsDown(engine::Vec3 d) { return d.y < -kHalfCell; }
inline bool IsLeft(engine::Vec3 d) { return d.x < -kHalfCell; }
inline bool IsRight(engine::Vec3 d) { return d.x > kHalfCell; }
inline bool IsVertical(engine::Vec3 d) { return IsUp(d) || IsDown(d); }

// 1 on the play plane or below it, 2 one level up, 3 two levels up.
inline float LevelOf(float z) { return z < kRaised ? engine::Mathf::RoundHalfEven(-z) + 1.0f : 1.0f; }

// A ray probe reduced to what the board rules read: the collider's object,
// the object that owns its body, and how far away it was.
struct BoardHit {
    engine::GameObject* collider = nullptr;
    engine::GameObject* object = nullptr;
    float distance = 0.0f;
};
inline bool RayProbe(engine::Vec3 origin, engine::Vec3 direction, float maxDistance, int mask, BoardHit& out) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction, hit, maxDistance, mask)) return false;
    out.collider = &hit.collider->gameObject();
    out.object = hit.gameObject();
    out.distance = hit.distance;
    return true;
}
inline bool RayProbe(engine::Vec3 origin, engine::Vec3 direction, float maxDistance, BoardHit& out) {
    return RayProbe(origin, direction, maxDistance, engine::LayerMask::kDefaultRaycastLayers, out);
}
// Walls, blocks of either kind and the fixed start and end pipes stop a piece.
inline bool IsWallHit(const BoardHit& hit) {
    if (hit.collider && (IsFixedSolid(*hit.collider) || hit.collider->CompareTag(Tag::WallPipes))) return true;
    engine::GameObject* parent = ParentOf(hit.object);
    return HasTag(parent, Tag::PipeStart) || HasTag(parent, Tag::PipeEnd);
}
// A movable piece; a block is none: it has no moves of its own and stops a push.
inline bool IsPieceHit(const BoardHit& hit) { return HasTag(hit.object, Tag::Crate); }

}  // namespace Sokoban
