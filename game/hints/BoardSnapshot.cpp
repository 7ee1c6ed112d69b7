/*
 * Packs the live board into one flat run of floats plus a cell count per piece, and writes it back
 * through the level's undo lists. Take, Show and Key walk that run by the same layout: four floats
 * for the player, six per piece, then three per moving cell, so a change to one must be made in
 * the others. Pieces are visited in name order, which lets a snapshot taken in one world be shown
 * in another.
 */
#include "game/hints/BoardSnapshot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/WorldReset.h"
#include "engine/scene/World.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/board/STilePosition.h"
#include "game/board/WaterController.h"
#include "game/pieces/CubeController.h"

using engine::Vec3;
using engine::World;

namespace {

// Facing words of the history, by number.
constexpr const char* kFacings[] = {"down", "up", "right", "left"};

// Down is tested first, then up; with neither set the player faces sideways. The number indexes
// kFacings: a player facing left gives 3, which Show turns back into "left".
float FacingOf(const Sokoban::PlayerController& player) {
    if (player.down) return 0;
    if (player.up) return 1;
    return player.facingRight ? 2 : 3;
}

// Take and Show both ask this, so moving cells are stored and read under one condition. Other
// pieces get a count of 0.
bool MovesItsCells(const Sokoban::CubeController& piece) { return piece.isS || piece.trackTiles; }

// Searches take and show boards thousands of times a second: the level is
// found once per world.
thread_local engine::Ref<Sokoban::GameHud> cachedHud;
// The second function swaps the cached level with one held aside, so a second call brings the
// first level back.
const engine::WorldResetHook resetCachedHud([] { cachedHud.Reset(); }, [] {
    static thread_local engine::Ref<Sokoban::GameHud> aside;
    std::swap(cachedHud, aside);
});

// Only a found level is remembered; in a world without one, each call searches again.
Sokoban::GameHud* Hud() {
    if (Sokoban::GameHud* hud = cachedHud.get()) return hud;
    cachedHud = World::Current().FindObjectOfType<Sokoban::GameHud>();
    return cachedHud.get();
}

// The level's pieces by name: the order of the level's list is not the same
// in every world, their names are.
std::vector<Sokoban::CubeController*> Pieces(const Sokoban::GameHud& hud) {
    std::vector<Sokoban::CubeController*> pieces;
    for (const auto& ref : hud.cubes)
        if (Sokoban::CubeController* piece = ref.get()) pieces.push_back(piece);
    // Relies on names being distinct within a level, as std::sort promises no order between equal
    // ones.
    std::sort(pieces.begin(), pieces.end(), [](const Sokoban::CubeController* a, const Sokoban::CubeController* b) {
        return a->gameObject().name < b->gameObject().name;
    });
    return pieces;
}

void Push(std::vector<float>& out, Vec3 v) {
    out.push_back(v.x);
    out.push_back(v.y);
    out.push_back(v.z);
}

// Reads three floats from i on; the caller keeps i + 2 inside the run.
Vec3 At(const std::vector<float>& values, std::size_t i) { return {values[i], values[i + 1], values[i + 2]}; }

// Half cells are enough to tell every resting pose apart.
char Half(float v) { return static_cast<char>(engine::Mathf::RoundToInt(v * 2.0f)); }

}  // namespace

BoardSnapshot BoardSnapshot::Take() {
    BoardSnapshot shot;
    const Sokoban::GameHud* hud = Hud();
    const Sokoban::PlayerController* player = hud ? hud->player.get() : nullptr;
    if (!player) return shot;
    // The player is kept in world coordinates, pieces and their cells in local ones.
    Push(shot.values_, player->transform().position());
    shot.values_.push_back(FacingOf(*player));
    for (const Sokoban::CubeController* piece : Pieces(*hud)) {
        Push(shot.values_, piece->transform().localPosition());
        Push(shot.values_, piece->transform().localEulerAngles());
        std::uint8_t cells = 0;
        if (MovesItsCells(*piece))
            for (const auto& cellRef : piece->sTiles)
                if (const STilePosition* cell = cellRef.get()) {
                    Push(shot.values_, cell->transform().localPosition());
                    ++cells;
                }
        // Pushed even when 0, so there is one count per piece; Show compares that length with the
        // level's pieces.
        shot.cellsPerPiece_.push_back(cells);
    }
    return shot;
}

bool BoardSnapshot::Show() const {
    Sokoban::GameHud* hud = Hud();
    Sokoban::PlayerController* player = hud ? hud->player.get() : nullptr;
    if (!player || values_.empty()) return false;
    const std::vector<Sokoban::CubeController*> pieces = Pieces(*hud);
    if (pieces.size() != cellsPerPiece_.size()) return false;

    player->undoPositions.assign(1, At(values_, 0));
    // The facing was stored as a whole number from 0 to 3, so the cast is exact, and the mask
    // keeps the index inside the four words.
    player->undoDirections.assign(1, kFacings[static_cast<int>(values_[3]) & 3]);
    std::size_t i = 4;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        Sokoban::CubeController& piece = *pieces[p];
        piece.undoPositions.assign(1, At(values_, i));
        piece.undoRotations.assign(1, At(values_, i + 3));
        i += 6;
        std::size_t shown = 0;
        if (MovesItsCells(piece))
            for (const auto& cellRef : piece.sTiles)
                if (STilePosition* cell = cellRef.get(); cell && shown < cellsPerPiece_[p]) {
                    cell->undoPositions.assign(1, At(values_, i));
                    i += 3;
                    ++shown;
                }
        // By now the undo lists of the player and the earlier pieces are already replaced, but
        // UndoRedo has not run.
        if (shown != cellsPerPiece_[p]) return false;
    }
    // Every list written above holds one entry, so 0 is the only index that fits them, and it must
    // be set before UndoRedo.
    hud->undoPositionIndex = 0;
    hud->UndoRedo(0);
    return true;
}

// One byte per coordinate, in half units: 1.5 becomes 3, and coordinates 128 units apart would
// share a byte. A piece without moving cells adds nine bytes, three for its position and six for
// its turn.
std::string BoardSnapshot::Key() const {
    std::string key;
    if (values_.empty()) return key;
    key.reserve(values_.size());
    for (std::size_t k = 0; k < 3; ++k) key.push_back(Half(values_[k]));
    // Starts at 4 to step over the facing at index 3.
    std::size_t i = 4;
    for (const std::uint8_t cells : cellsPerPiece_) {
        for (std::size_t k = 0; k < 3; ++k) key.push_back(Half(values_[i + k]));
        // A turn by where it takes two axes: Euler angles name one turn many ways.
        const engine::Quat turn = engine::Quat::Euler(At(values_, i + 3));
        // The third axis follows from these two, so turns of 0 and 360 degrees about z give the
        // same six bytes.
        for (const Vec3 axis : {Vec3::right(), Vec3::forward()}) {
            const Vec3 v = turn * axis;
            key.push_back(Half(v.x));
            key.push_back(Half(v.y));
            key.push_back(Half(v.z));
        }
        i += 6;
        for (std::size_t c = 0; c < cells; ++c, i += 3)
            for (std::size_t k = 0; k < 3; ++k) key.push_back(Half(values_[i + k]));
    }
    return key;
}

int BoardSnapshot::WetPieces() {
    const Sokoban::GameHud* hud = Hud();
    if (!hud) return 0;
    int wet = 0;
    for (const auto& water : hud->waters)
        if (water && water->isFlowing) ++wet;
    return wet;
}

// The player's position comes first; the cells follow in the order the stack yields them, not in
// the order of the children.
std::vector<Vec3> BoardSnapshot::CoveredCells() {
    std::vector<Vec3> cells;
    const Sokoban::GameHud* hud = Hud();
    const Sokoban::PlayerController* player = hud ? hud->player.get() : nullptr;
    if (!player) return cells;
    cells.push_back(player->transform().position());
    // A piece may carry another under it for a while (a rider): every cell
    // below the level's pipes counts, however deep.
    std::vector<const engine::Transform*> open;
    if (const engine::GameObject* pipes = hud->levelPipes.get()) open.push_back(&pipes->transform());
    while (!open.empty()) {
        const engine::Transform* at = open.back();
        open.pop_back();
        for (const engine::Transform* child : at->children()) {
            // Skipping before the push leaves out everything below an inactive object too.
            if (!child->gameObject().activeInHierarchy()) continue;
            if (child->gameObject().CompareTag(Sokoban::Tag::Tile)) cells.push_back(child->position());
            open.push_back(child);
        }
    }
    return cells;
}

Sokoban::PlayerController* BoardSnapshot::Player() {
    const Sokoban::GameHud* hud = Hud();
    return hud ? hud->player.get() : nullptr;
}

// An empty snapshot also answers zero, which may be a real cell; empty() tells them apart.
Vec3 BoardSnapshot::player() const { return values_.empty() ? Vec3::zero() : At(values_, 0); }
