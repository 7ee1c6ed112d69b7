// Planning a push: which pieces move, and whether a tilt completes, swings
// back or becomes a slide.

#include "game/pieces/CubeController.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "game/board/Board.h"
#include "game/board/PlayerController.h"
#include "game/board/WaterController.h"

namespace Sokoban {

using engine::GameObject;
using engine::Space;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

void CubeController::ResetThemTings() {
    magnetsChecked.clear();
    cubesPushed.clear();
    rotateDir = Vec3::zero();
    axisTile.Reset();
    cubeToCheck.Reset();
    cubeBelow.Reset();
    aheadChild.Reset();
    rotateAtAll = true;
    doRotation = true;
    shouldMove = false;
    rotatePercent = 1.0f;
    offsetX = offsetY = offsetZ = 0.0f;
    pushedByPlayer = false;
    rotateIntoHole = false;
    hitMetal = true;
}

std::vector<Transform*> CubeController::CellObjects() const {
    std::vector<Transform*> cells;
    for (Transform* child : transform().children())
        if (child->gameObject().CompareTag(Tag::Tile)) cells.push_back(child);
    return cells;
}

std::vector<GameObject*> CubeController::LinkedPieces() const {
    std::vector<GameObject*> linked;
    if (WaterController* w = water.get())
        for (const auto& link : w->magnetLinks)
            if (GameObject* go = link.get()) linked.push_back(go);
    return linked;
}

bool CubeController::IsLinked(const GameObject* object) const {
    if (!object) return false;
    for (GameObject* go : LinkedPieces())
        if (go == object) return true;
    return false;
}

// Something in a swept cell that does not turn with the cell: not of the
// cell's own piece, nor of a piece that clings to this one.
bool CubeController::CanMove(Vec3 direction, bool checkMagnets) {
    // A piece already being planned further up this chain (a shape wrapped
    // round another piece) is answered by that outer question; asking it
    // again would never end.
    if (planning_) return true;
    planning_ = true;
    const bool result = PlanMove(direction, checkMagnets);
    planning_ = false;
    return result;
}

bool CubeController::PlanMove(Vec3 direction, bool checkMagnets) {
    const Vec3 rootPos = transform().position();
    const std::vector<Transform*> cells = CellObjects();
    // A piece that has dropped into a hole cannot tip out of it.
    if (rootPos.z > kDropped) rotateAtAll = false;
    if (!axisTile && !DroppedCellsCanSlide(direction, cells, rootPos)) return false;
    // The pivot as planning began; the steps below all judge by it.
    const bool hasAxis = static_cast<bool>(axisTile);
    const Vec3 axis = hasAxis ? axisTile->transform().position() : Vec3::zero();
    // What the tip sweeps through decides whether it completes, swings back
    // or becomes a slide; it never refuses the push by itself.
    if (hasAxis) CheckTiltPaths(direction, cells);
    if (!CellsCanPass(direction, cells, hasAxis, axis)) return false;
    // Magnetic partners off the pivot line tip about our pivot with us.
    if (pushedByPlayer && hasAxis && !LinkedPieces().empty() && rotateAtAll) HandAxisToMagnets(direction);
    CheckTiltPartner();
    if (checkMagnets && !LinkedPiecesCanMove(direction)) return false;
    CarryRiders(direction, cells, rootPos);
    if ((!rotateAtAll || !doRotation) && !CellsCanSlide(direction, cells)) return false;
    if (PlayerController* p = player.get()) {
        auto& list = p->cubesToMove;
        if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
    }
    return true;
}

// A dropped piece slides only along hole cells: the cell ahead of each
// dropped cell under the root's line must be another hole.
bool CubeController::DroppedCellsCanSlide(Vec3 direction, const std::vector<Transform*>& cells, Vec3 rootPos) const {
    for (Transform* cell : cells) {
        const Vec3 c = cell->position();
        if (c.z <= kDropped || engine::Mathf::Abs(c.x - rootPos.x) > kOnLine) continue;
        BoardHit hit;
        if (!RayProbe({c.x, c.y, 0.0f}, direction, 1.0f, hit)) return false;
        if (hit.object == &gameObject() || !HasTag(hit.collider, Tag::WallPlayer)) return false;
    }
    return true;
}

// A piece this one may ask to move: not the one it rests on, nor the one
// that rests under that.
bool CubeController::MayAsk(const CubeController* other) const {
    if (!other || other == cubeBelow.get()) return false;
    const CubeController* below = cubeBelow.get();
    return below == nullptr || other != below->cubeBelow.get();
}

// What each cell meets one step ahead: walls refuse the push, pieces are
// asked to move along.
bool CubeController::CellsCanPass(Vec3 direction, const std::vector<Transform*>& cells, bool hasAxis, Vec3 axis) {
    GameObject* self = &gameObject();
    for (Transform* cell : cells) {
        const Vec3 c = cell->position();
        const bool onAxisLine =
            hasAxis && (IsVertical(direction) ? engine::Mathf::Abs(axis.y - c.y) <= kOnLine
                                              : engine::Mathf::Abs(axis.x - c.x) <= kOnLine);
        // A full tip only drags its axis line along the floor.
        if (hasAxis && doRotation && rotateAtAll && !onAxisLine) continue;
        const float level = LevelOf(c.z);

        if (c.z > kDropped) {
            BoardHit behind;
            if (RayProbe(c, -direction, 1.0f, rayCastMask, behind)) {
                for (engine::Collider* k : CellProbe(c + Vec3(0, 0, -2))) {
                    GameObject* go = &k->gameObject();
                    if (go == behind.object || ParentOf(go) == behind.object) {
                        rotateAtAll = false;
                        break;
                    }
                }
            }
        }

        BoardHit hit;
        if (!RayProbe(c, direction, 1.0f, rayCastMask, hit) || hit.object == self) continue;
        if (level < 1.5f) {
            if (IsWallHit(hit)) {
                if (hit.distance < 1.0f) {
                    if (!hasAxis) return false;
                    if (hit.object->transform().position().z <= kDropped &&
                        (onAxisLine || AheadOfAxis(direction, c, axis)))
                        return false;
                }
            } else if (IsPieceHit(hit) && !IsLinked(hit.object)) {
                bool ok = true;
                if (selfTiles <= 4 && rotateIntoHole && hasAxis) ok = !AheadOfAxis(direction, c, axis);
                if (c.z > kDropped && hasAxis && doRotation) ok = ok && AheadOfAxis(direction, c, axis);
                if (ok) {
                    CubeController* other = hit.object->GetComponent<CubeController>();
                    if (MayAsk(other) && !CanOtherCrateMove(other, direction, hit.distance)) return false;
                }
            }
        } else {
            if (!IsPieceHit(hit)) return false;
            CubeController* other = hit.object->GetComponent<CubeController>();
            if (MayAsk(other) && !CanOtherCrateMove(other, direction, hit.distance)) return false;
            if (!IsLinked(hit.object)) doRotation = false;
        }
    }
    return true;
}

// A tilt partner that neither rests on this piece nor moves with its own
// magnets stops the tip from completing.
void CubeController::CheckTiltPartner() {
    CubeController* partner = cubeToCheck.get();
    if (!partner || partner->shouldMove) return;
    bool wall = false;
    bool onMe = false;
    for (Transform* k : partner->CellObjects()) {
        for (engine::Collider* col : CellProbe(k->position() + Vec3::forward())) {
            const bool wallHere = col->gameObject().CompareTag(Tag::Wall);
            wall = wall || wallHere;
            onMe = onMe && !wallHere;
            if (!wall)
                if (GameObject* parent = ParentOf(&col->gameObject()))
                    if (CubeController* under = parent->GetComponent<CubeController>())
                        onMe = onMe || under == this;
        }
    }
    if (onMe) return;
    for (GameObject* g : partner->LinkedPieces())
        if (CubeController* cc = g->GetComponent<CubeController>(); cc && cc->shouldMove) return;
    doRotation = false;
}

// Every magnetic partner must be able to make the same move.
bool CubeController::LinkedPiecesCanMove(Vec3 direction) {
    for (GameObject* g : LinkedPieces()) {
        CubeController* linked = g->GetComponent<CubeController>();
        if (linked && linked->planning_) continue;  // its asker decides
        if (!linked || !linked->CanMove(direction, false)) return false;
        cubesPushed.emplace_back(linked);
        linked->shouldMove = true;
    }
    return true;
}

// Pieces lying on top ride along when nothing else holds them; one that
// cannot move stays behind without stopping this one.
void CubeController::CarryRiders(Vec3 direction, const std::vector<Transform*>& cells, Vec3 rootPos) {
    GameObject* self = &gameObject();
    for (Transform* cell : cells) {
        for (engine::Collider* k : CellProbe(cell->position() + Vec3::back())) {
            GameObject* kGo = &k->gameObject();
            GameObject* upper = ParentOf(kGo);
            if (!kGo->CompareTag(Tag::Tile) || !upper || upper == self) continue;
            bool carried = true;
            for (Transform* w : upper->transform().children()) {
                const Vec3 wp = w->position();
                if (w->gameObject().CompareTag(Tag::Tile) && AnyTagged(CellProbe(wp + Vec3::forward()), Tag::Wall))
                    carried = false;
                if (wp.z > kRaised && wp.z < kDropped) carried = carried && AnyTagged(CellProbe(wp), Tag::WallPlayer);
                if (wp.z >= kDropped) carried = false;
            }
            if (!carried || kGo->transform().position().z >= kDropped || rootPos.z >= kDropped) continue;
            CubeController* other = upper->GetComponent<CubeController>();
            if (!other) continue;
            other->cubeBelow = this;
            if (!other->isS) {
                CanOtherCrateMove(other, direction, 0.0f);
            } else {
                bool allRaised = true;
                for (Transform* oc : other->CellObjects())
                    if (oc->position().z > kRaised) allRaised = false;
                other->CheckHoles();
                if (allRaised || other->selfTilesInHole == 2) CanOtherCrateMove(other, direction, 0.0f);
            }
        }
    }
}

// A piece that will not tip fully slides: every cell must be clear.
bool CubeController::CellsCanSlide(Vec3 direction, const std::vector<Transform*>& cells) const {
    for (Transform* cell : cells) {
        BoardHit hit;
        if (RayProbe(cell->position(), direction, 1.0f, rayCastMask, hit) && hit.object != &gameObject() &&
            IsWallHit(hit))
            return false;
    }
    return true;
}

bool CubeController::CanOtherCrateMove(CubeController* hitCube, Vec3 direction, float hitDistance) {
    if (!hitCube || hitCube->isMoving) return false;
    // Already being planned further up this chain: its own asker decides,
    // and it must not end up in the list of a piece it pushes itself.
    if (hitCube->planning_) return true;
    GameObject* other = &hitCube->gameObject();
    const bool seen = std::find(magnetsChecked.begin(), magnetsChecked.end(), other) != magnetsChecked.end();
    if (!seen) magnetsChecked.emplace_back(other);
    // A piece further off is not touching: it is not pushed, nor does it block.
    if (!hitCube->CanMove(direction, !seen)) return hitDistance >= 1.0f;
    if (hitDistance < 1.0f) {
        hitCube->shouldMove = true;
        cubesPushed.emplace_back(hitCube);
    }
    return true;
}

void CubeController::PreMovePhaseOne(Vec2 input) {
    const std::vector<GameObject*> linked = LinkedPieces();
    if (pushedByPlayer) {
        if (isS && axisTile) {
            Transform& root = transform();
            const Vec3 axis = axisTile->transform().position();
            // Put the origin on the axis end of the S, keeping every cell where it is.
            auto shiftChildren = [&root] {
                float s = 0.0f;
                for (Transform* child : root.children()) s += child->localPosition().y;
                const Vec3 step(0.0f, s < 0.0f ? 2.0f : -2.0f, 0.0f);
                for (Transform* child : root.children()) child->SetLocalPosition(child->localPosition() + step);
            };
            if (input.y != 0.0f && engine::Mathf::Abs(axis.y - root.position().y) > kOnLine) {
                root.Translate(Vec3(0.0f, axis.y > root.position().y ? 2.0f : -2.0f, 0.0f), Space::World);
                shiftChildren();
            }
            if (input.x != 0.0f && engine::Mathf::Abs(axis.x - root.position().x) > kOnLine) {
                root.Translate(Vec3(axis.x > root.position().x ? 2.0f : -2.0f, 0.0f, 0.0f), Space::World);
                shiftChildren();
            }
        }
        // A magnetic cluster tips together or not at all.
        if (axisTile && !linked.empty() && rotateAtAll) {
            if (doRotation)
                for (GameObject* g : linked)
                    if (CubeController* cc = g->GetComponent<CubeController>(); cc && !cc->doRotation)
                        doRotation = false;
            for (GameObject* g : linked) {
                CubeController* cc = g->GetComponent<CubeController>();
                if (!cc) continue;
                if (!doRotation) cc->doRotation = false;
                cc->rotatePercent = rotatePercent;
            }
        }
    }
    if (!rotateAtAll)
        for (GameObject* g : linked)
            if (CubeController* cc = g->GetComponent<CubeController>()) cc->rotateAtAll = false;
}

void CubeController::PreMovePhaseTwo(Vec2 input) {
    const Vec3 offset(offsetX, offsetY, offsetZ);
    WaterController* w = water.get();
    if (rotateAtAll && w && w->isMagnetic && offset != Vec3::zero()) {
        // Put the origin on the axis handed over by a linked piece; the cells stay.
        transform().Translate(offset, Space::World);
        for (Transform* child : transform().children()) child->Translate(-offset, Space::World);
    }
    startPosition = transform().position();
    endPosition = startPosition + Vec3(input.x, input.y, 0.0f);
}

}  // namespace Sokoban
