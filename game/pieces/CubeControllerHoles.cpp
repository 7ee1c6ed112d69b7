// Holes: what has dropped in, and the fall of a piece that lost its support.

#include "game/pieces/CubeController.h"

#include <functional>

#include "engine/physics/Collider.h"
#include "engine/scene/Time.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"
#include "game/board/WaterController.h"

namespace Sokoban {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

namespace {

// How many things right below `cell` hold it up: walls and blocks, and piece
// cells of pieces `ownCell` does not count as the group's own.
int HeldFrom(Transform* cell, const std::function<bool(const GameObject*)>& ownCell) {
    int held = 0;
    for (engine::Collider* k : CellProbe(cell->position() + Vec3::forward())) {
        const GameObject* go = &k->gameObject();
        if (IsFixedSolid(*go)) ++held;
        else if (go->CompareTag(Tag::Tile) && !ownCell(ParentOf(go))) ++held;
    }
    return held;
}

}  // namespace

void CubeController::CheckHoles() {
    selfTilesInHole = 0;
    for (Transform* c : CellObjects())
        for (engine::Collider* k : CellProbe(c->position()))
            if (k->gameObject().CompareTag(Tag::WallPlayer)) ++selfTilesInHole;
    known.holes = Watched();
}

bool CubeController::Watched() const {
    bool any = false;
    for (const Transform* child : transform().children()) {
        if (!child->gameObject().CompareTag(Tag::Tile)) continue;
        const engine::Collider* own = child->gameObject().GetComponent<engine::Collider>();
        if (!own || !own->isActiveAndEnabled()) return false;
        any = true;
    }
    return any;
}

bool CubeController::FinishInHoleAtOnce() {
    if (!known.holes || selfTilesInHole != 0) return false;
    // InHole without a level ends before it changes anything.
    if (GameHud* level = gameHud.get()) {
        level->canUndo = true;
        isFalling = false;
    }
    return true;
}

float CubeController::RootDepth() {
    if (known.depth) return known.rootDepth;
    known.rootDepth = transform().position().z;
    known.depth = Watched();
    return known.rootDepth;
}

bool CubeController::HasUnraisedCell() {
    if (known.unraised) return known.unraisedCell;
    bool found = false;
    for (const Transform* c : transform().children())
        if (c->gameObject().CompareTag(Tag::Tile) && c->position().z > kRaised) {
            found = true;
            break;
        }
    known.unraisedCell = found;
    known.unraised = Watched();
    return found;
}

engine::Sequence CubeController::InHole() {
    // The level runs this on its own object: keep a handle in case the piece
    // goes away while it drops.
    engine::Ref<CubeController> self(this);
    engine::Ref<GameHud> level = gameHud;
    if (!level) co_return;
    isFalling = true;
    level->canUndo = false;

    CheckHoles();
    if (selfTilesInHole > 0) {
        CountGroupOverHoles();
        const float depth = tilesInHole >= totalTiles ? DropDepth() : 0.0f;
        if (depth > 0.0f) {
            const std::vector<bool> carried = StartDrop(depth);
            while (holeTime < 1.0f) {
                StepDrop(carried);
                co_await engine::NextFrame();
                if (!self) {
                    // Gone mid-drop (the level is being torn down): undo must not stay locked.
                    if (GameHud* hud = level.get()) hud->canUndo = true;
                    co_return;
                }
            }
            magnets.clear();
        }
    }

    if (GameHud* hud = level.get()) hud->canUndo = true;
    isFalling = false;
}

// totalTiles and tilesInHole for the piece and the pieces it clings to: every
// cell of the group must be over a hole or raised with nothing holding it up.
void CubeController::CountGroupOverHoles() {
    totalTiles = selfTiles;
    tilesInHole = selfTilesInHole;
    WaterController* w = water.get();
    const bool magnetic = w && w->isMagnetic;
    if (magnetic) {
        w->MagnetCheck();
        for (GameObject* g : LinkedPieces()) {
            if (g == &gameObject()) continue;
            CubeController* gc = g->GetComponent<CubeController>();
            totalTiles += gc ? gc->selfTiles : 1;
            WaterController* gw = g->GetComponent<WaterController>();
            auto ownOfG = [g, gw](const GameObject* parent) {
                if (parent == g) return true;
                if (gw)
                    for (const auto& link : gw->magnetLinks)
                        if (link.get() == parent) return true;
                return false;
            };
            for (Transform* wc : g->transform().children()) {
                if (!wc->gameObject().CompareTag(Tag::Tile)) continue;
                for (engine::Collider* k : CellProbe(wc->position()))
                    if (k->gameObject().CompareTag(Tag::WallPlayer)) ++tilesInHole;
                if (wc->position().z < kRaised) ++tilesInHole;
                tilesInHole -= HeldFrom(wc, ownOfG);
            }
        }
    }
    const GameObject* me = &gameObject();
    for (Transform* c : CellObjects()) {
        if (c->position().z < kRaised) ++tilesInHole;
        tilesInHole -= HeldFrom(c, [me](const GameObject* parent) { return parent == me; });
    }
}

// One level, or none when something resting in the hole right below stops the drop.
float CubeController::DropDepth() const {
    for (Transform* c : CellObjects()) {
        if (c->position().z <= kRaised) continue;
        BoardHit hit;
        if (RayProbe(c->position(), Vec3::forward(), 2.0f, rayCastMask, hit) && hit.distance < 1.0f) return 0.0f;
    }
    return 1.0f;
}

// Sets up the drop of the group by `depth`; which linked pieces it carries.
std::vector<bool> CubeController::StartDrop(float depth) {
    startPosition = transform().position();
    endPosition = startPosition + Vec3(0.0f, 0.0f, depth);
    holeTime = 0.0f;
    magnets.clear();
    for (GameObject* g : LinkedPieces()) {
        const Vec3 from = g->transform().position();
        magnets.push_back({g, from, from + Vec3(0.0f, 0.0f, depth)});
    }
    // Linked pieces raised when the drop starts come down all the way with
    // it; deciding frame by frame would leave them halfway.
    std::vector<bool> carried;
    for (const FallingMagnet& m : magnets) carried.push_back(m.GO && m.startPosition.z < kRaised);
    return carried;
}

void CubeController::StepDrop(const std::vector<bool>& carried) {
    // Without a step speed there is nothing to pace the drop by.
    holeTime += moveSpeed > 0.0f ? engine::Time::deltaTime() * moveSpeed : 1.0f;
    transform().SetPosition(Vec3::Lerp(startPosition, endPosition, holeTime));
    for (size_t i = 0; i < magnets.size(); ++i)
        if (GameObject* go = magnets[i].GO.get(); go && carried[i])
            go->transform().SetPosition(Vec3::Lerp(magnets[i].startPosition, magnets[i].endPosition, holeTime));
}

}  // namespace Sokoban
