#include "game/pieces/CubeController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Time.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/board/STilePosition.h"
#include "game/board/WaterController.h"

namespace Sokoban {

using engine::GameObject;
using engine::Quat;
using engine::Space;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kCellProbeRadius = 0.01f;
constexpr int kAllLayers = engine::LayerMask::kAllLayers;

// Which way a push goes; pushes are always one of the four board vectors.
bool IsUp(Vec3 d) { return d.y > 0.5f; }
bool IsDown(Vec3 d) { return d.y < -0.5f; }
bool IsLeft(Vec3 d) { return d.x < -0.5f; }
bool IsRight(Vec3 d) { return d.x > 0.5f; }
bool IsVertical(Vec3 d) { return IsUp(d) || IsDown(d); }

bool HasTag(const GameObject* go, std::string_view tag) { return go && go->CompareTag(tag); }

GameObject* ParentOf(const GameObject* go) {
    if (!go) return nullptr;
    Transform* parent = go->transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

std::vector<engine::Collider*> CellProbe(Vec3 centre, int mask = kAllLayers) {
    return engine::Physics::OverlapSphere(centre, kCellProbeRadius, mask);
}

bool AnyTagged(const std::vector<engine::Collider*>& found, std::string_view tag) {
    for (engine::Collider* c : found)
        if (c->gameObject().CompareTag(tag)) return true;
    return false;
}

// A ray probe reduced to what the piece reads: the collider's object, the
// object that owns its body, and how far away it was.
struct Hit {
    GameObject* collider = nullptr;
    GameObject* object = nullptr;
    float distance = 0.0f;
};

bool RayProbe(Vec3 origin, Vec3 direction, float maxDistance, int mask, Hit& out) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction, hit, maxDistance, mask)) return false;
    out.collider = &hit.collider->gameObject();
    out.object = hit.gameObject();
    out.distance = hit.distance;
    return true;
}

bool RayProbe(Vec3 origin, Vec3 direction, float maxDistance, Hit& out) {
    return RayProbe(origin, direction, maxDistance, engine::LayerMask::kDefaultRaycastLayers, out);
}

// Walls, pipe-only blocks and the fixed start and end pipes stop a piece.
bool IsWallHit(const Hit& hit) {
    if (HasTag(hit.collider, "Wall") || HasTag(hit.collider, "WallPipes")) return true;
    GameObject* parent = ParentOf(hit.object);
    return HasTag(parent, "PipeStart") || HasTag(parent, "PipeEnd");
}

bool IsPieceHit(const Hit& hit) { return HasTag(hit.object, "Crate") || HasTag(hit.object, "WallPipe"); }

float RoundToGrid(float v) { return engine::Mathf::RoundHalfEven(v); }

void PlayOn(engine::AudioSource* source, float pitchMin, float pitchMax,
            const std::shared_ptr<engine::AudioClip>& clip) {
    if (!source) return;
    source->SetPitch(engine::Random::Range(pitchMin, pitchMax));
    source->clip = clip;
    source->Play();
}

}  // namespace

// ---- set-up --------------------------------------------------------------

void CubeController::Awake() {
    _transform = &transform();
    water = GetComponent<WaterController>();
    if (!player)
        if (GameObject* go = GameObject::Find("Player")) player = go->GetComponent<PlayerController>();
    if (!gameHud)
        if (GameObject* go = GameObject::Find("GameHud")) gameHud = go->GetComponent<GameHud>();
    if (GameHud* hud = gameHud.get()) {
        pushSound = hud->pushSound;
        rotateUpSound = hud->rotateUpSound;
        rotateDownSound = hud->rotateDownSound;
        hitMetalSound = hud->hitMetalSound;
        hitHedgeSound = hud->hitHedgeSound;
        metalClangSource = hud->hitMetalSource;
    }
    if (PlayerController* p = player.get()) moveSpeed = p->moveSpeed;

    for (Transform* child : transform().children()) {
        if (child->gameObject().CompareTag("Tile")) ++totalTiles;
        if (isS || trackTiles)
            if (auto* record = child->gameObject().GetComponent<STilePosition>()) sTiles.emplace_back(record);
    }
    endPosition = initialPosition = transform().localPosition();
    initialRotation = transform().localEulerAngles();
    selfTiles = totalTiles;
}

void CubeController::Start() {
    if (GameHud* hud = gameHud.get()) audioSource = hud->movePipeSource;
    // The initial pose and the first history entry are laid down here once
    // the undo history exists.
}

void CubeController::OnEnable() { ResetThemTings(); }

void CubeController::OnDisable() {
    selfTilesInHole = 0;
    tilesInHole = 0;
}

void CubeController::OnCollisionEnter(engine::Collision& collision) {
    if (!isFalling) return;
    GameObject* other = collision.gameObject();
    if (!HasTag(other, "Player")) return;
    if (PlayerController* p = player.get()) p->Die();
}

// ---- planning ------------------------------------------------------------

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
        if (child->gameObject().CompareTag("Tile")) cells.push_back(child);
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

bool CubeController::AheadOfAxis(Vec3 direction, Vec3 p, Vec3 axis) {
    if (IsDown(direction)) return p.y < axis.y - 0.25f;
    if (IsUp(direction)) return p.y > axis.y + 0.25f;
    if (IsLeft(direction)) return p.x < axis.x - 0.25f;
    if (IsRight(direction)) return p.x > axis.x + 0.25f;
    return false;
}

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
    GameObject* self = &gameObject();
    const Vec3 rootPos = transform().position();
    const std::vector<Transform*> cells = CellObjects();

    // A piece that has dropped into a hole cannot tip out of it.
    if (rootPos.z > 0.5f) rotateAtAll = false;

    // A dropped piece slides only along hole cells: the cell ahead of each
    // dropped cell under the root's line must be another hole.
    if (!axisTile) {
        for (Transform* cell : cells) {
            const Vec3 c = cell->position();
            if (c.z <= 0.5f || engine::Mathf::Abs(c.x - rootPos.x) > 0.25f) continue;
            Hit hit;
            if (!RayProbe({c.x, c.y, 0.0f}, direction, 1.0f, hit)) return false;
            if (hit.object == self || !HasTag(hit.collider, "WallPlayer")) return false;
        }
    }

    // The tip's swept cells are checked here once tilting shapes exist.

    const bool hasAxis = static_cast<bool>(axisTile);
    const Vec3 axis = hasAxis ? axisTile->transform().position() : Vec3::zero();
    auto mayAsk = [&](CubeController* other) {
        if (!other || other == cubeBelow.get()) return false;
        CubeController* below = cubeBelow.get();
        return below == nullptr || other != below->cubeBelow.get();
    };

    for (Transform* cell : cells) {
        const Vec3 c = cell->position();
        const bool onAxisLine =
            hasAxis && (IsVertical(direction) ? engine::Mathf::Abs(axis.y - c.y) <= 0.25f
                                              : engine::Mathf::Abs(axis.x - c.x) <= 0.25f);
        // A full tip only drags its axis line along the floor.
        if (hasAxis && doRotation && rotateAtAll && !onAxisLine) continue;
        const int level = c.z < -0.5f ? static_cast<int>(RoundToGrid(-c.z)) + 1 : 1;

        if (c.z > 0.5f) {
            Hit behind;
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

        Hit hit;
        if (!RayProbe(c, direction, 1.0f, rayCastMask, hit) || hit.object == self) continue;
        if (level == 1) {
            if (IsWallHit(hit)) {
                if (hit.distance < 1.0f) {
                    if (!hasAxis) return false;
                    if (hit.object->transform().position().z <= 0.5f &&
                        (onAxisLine || AheadOfAxis(direction, c, axis)))
                        return false;
                }
            } else if (IsPieceHit(hit) && !IsLinked(hit.object)) {
                bool ok = true;
                if (selfTiles <= 4 && rotateIntoHole && hasAxis) ok = !AheadOfAxis(direction, c, axis);
                if (c.z > 0.5f && hasAxis && doRotation) ok = ok && AheadOfAxis(direction, c, axis);
                if (ok) {
                    CubeController* other = hit.object->GetComponent<CubeController>();
                    if (mayAsk(other) && !CanOtherCrateMove(other, direction, hit.distance)) return false;
                }
            }
        } else {
            if (!IsPieceHit(hit)) return false;
            CubeController* other = hit.object->GetComponent<CubeController>();
            if (mayAsk(other) && !CanOtherCrateMove(other, direction, hit.distance)) return false;
            if (!IsLinked(hit.object)) doRotation = false;
        }
    }

    // Magnetic partners take over the tip axis here once magnet tilts exist.

    // A tilt partner that neither rests on this piece nor moves with its own
    // magnets stops the tip from completing.
    if (CubeController* partner = cubeToCheck.get(); partner && !partner->shouldMove) {
        bool wall = false;
        bool onMe = false;
        for (Transform* k : partner->CellObjects()) {
            for (engine::Collider* col : CellProbe(k->position() + Vec3::forward())) {
                const bool wallHere = col->gameObject().CompareTag("Wall");
                wall = wall || wallHere;
                onMe = onMe && !wallHere;
                if (!wall)
                    if (GameObject* parent = ParentOf(&col->gameObject()))
                        if (CubeController* under = parent->GetComponent<CubeController>())
                            onMe = onMe || under == this;
            }
        }
        if (!onMe) {
            bool linkedMoving = false;
            for (GameObject* g : partner->LinkedPieces())
                if (CubeController* cc = g->GetComponent<CubeController>(); cc && cc->shouldMove) linkedMoving = true;
            if (!linkedMoving) doRotation = false;
        }
    }

    if (checkMagnets) {
        for (GameObject* g : LinkedPieces()) {
            CubeController* linked = g->GetComponent<CubeController>();
            if (linked && linked->planning_) continue;  // its asker decides
            if (!linked || !linked->CanMove(direction, false)) return false;
            cubesPushed.emplace_back(linked);
            linked->shouldMove = true;
        }
    }

    // Pieces lying on top ride along when nothing else holds them; one that
    // cannot move stays behind without stopping this one.
    for (Transform* cell : cells) {
        for (engine::Collider* k : CellProbe(cell->position() + Vec3::back())) {
            GameObject* kGo = &k->gameObject();
            GameObject* upper = ParentOf(kGo);
            if (!kGo->CompareTag("Tile") || !upper || upper == self) continue;
            bool carried = true;
            for (Transform* w : upper->transform().children()) {
                const Vec3 wp = w->position();
                if (w->gameObject().CompareTag("Tile") && AnyTagged(CellProbe(wp + Vec3::forward()), "Wall"))
                    carried = false;
                if (wp.z > -0.5f && wp.z < 0.5f) carried = carried && AnyTagged(CellProbe(wp), "WallPlayer");
                if (wp.z >= 0.5f) carried = false;
            }
            if (!carried || kGo->transform().position().z >= 0.5f || rootPos.z >= 0.5f) continue;
            CubeController* other = upper->GetComponent<CubeController>();
            if (!other) continue;
            other->cubeBelow = this;
            if (!other->isS) {
                CanOtherCrateMove(other, direction, 0.0f);
            } else {
                bool allRaised = true;
                for (Transform* oc : other->CellObjects())
                    if (oc->position().z > -0.5f) allRaised = false;
                // The carried piece's count of cells over holes is refreshed
                // here once holes are counted.
                if (allRaised || other->selfTilesInHole == 2) CanOtherCrateMove(other, direction, 0.0f);
            }
        }
    }

    // A piece that will not tip fully slides: every cell must be clear.
    if (!rotateAtAll || !doRotation) {
        for (Transform* cell : cells) {
            Hit hit;
            if (RayProbe(cell->position(), direction, 1.0f, rayCastMask, hit) && hit.object != self &&
                IsWallHit(hit))
                return false;
        }
    }

    if (PlayerController* p = player.get()) {
        auto& list = p->cubesToMove;
        if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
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
            if (input.y != 0.0f && engine::Mathf::Abs(axis.y - root.position().y) > 0.25f) {
                root.Translate(Vec3(0.0f, axis.y > root.position().y ? 2.0f : -2.0f, 0.0f), Space::World);
                shiftChildren();
            }
            if (input.x != 0.0f && engine::Mathf::Abs(axis.x - root.position().x) > 0.25f) {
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

// ---- the move ------------------------------------------------------------

Vec3 CubeController::QuarterTurn(Vec2 input, Vec3 v) {
    if (input.x > 0.5f) return {-v.z, v.y, v.x};
    if (input.x < -0.5f) return {v.z, v.y, -v.x};
    if (input.y > 0.5f) return {v.x, -v.z, v.y};
    if (input.y < -0.5f) return {v.x, v.z, -v.y};
    return v;
}

Vec3 CubeController::RoundPosition() const {
    const Vec3 p = transform().position();
    return {RoundToGrid(p.x), RoundToGrid(p.y), RoundToGrid(p.z)};
}

Vec3 CubeController::RoundRotation() const {
    const Vec3 e = transform().eulerAngles();
    return {RoundToGrid(e.x / 90.0f) * 90.0f, RoundToGrid(e.y / 90.0f) * 90.0f, RoundToGrid(e.z / 90.0f) * 90.0f};
}

bool CubeController::Frozen() const {
    GameHud* hud = gameHud.get();
    return hud && hud->freeze;
}

engine::Sequence CubeController::move(Vec2 input) {
    Transform& root = transform();
    t = 0.0f;
    isMoving = true;
    // Magnet links are dropped here once magnetic pieces rebuild them.

    const bool tilts = axisTile && rotateAtAll;
    bool rotateUp = true;
    if (pushedByPlayer) {
        engine::AudioSource* source = audioSource.get();
        if (!tilts) {
            PlayOn(source, 0.9f, 1.0f, pushSound);
        } else {
            // An upright piece lies down: the falling tilt sound.
            const Vec3 e = root.eulerAngles();
            auto upright = [](float a) { return (a > 85.0f && a < 95.0f) || (a > 260.0f && a < 280.0f); };
            if (upright(e.x) || upright(e.y)) rotateUp = false;
            PlayOn(source, 0.37f, 0.43f, rotateUp ? rotateUpSound : rotateDownSound);
        }
    }

    if (!rotateAtAll)
        for (GameObject* g : LinkedPieces())
            if (CubeController* cc = g->GetComponent<CubeController>()) cc->rotateAtAll = false;

    const Quat startRotation = root.rotation();
    Quat endRotation = startRotation;
    auto turning = [this] { return rotateAtAll && rotateDir != Vec3::zero() && axisTile; };
    if (turning()) endRotation = Quat::AngleAxis(90.0f, rotateDir) * startRotation;
    bool failedToRotate = false;
    float rotateMultiply = 1.0f;

    while (t < 1.0f) {
        t += engine::Time::deltaTime() * moveSpeed;
        if (!Frozen()) root.SetPosition(Vec3::Lerp(startPosition, endPosition, t));
        if (turning()) {
            if (!doRotation && !failedToRotate && (t > rotatePercent || t > 0.9f)) {
                // The tip meets something: clang, then swing back.
                failedToRotate = true;
                rotateMultiply = -1.0f;
                rotateUp = !rotateUp;
                PlayOn(metalClangSource.get(), 0.37f, 0.43f, hitMetal ? hitMetalSound : hitHedgeSound);
                PlayOn(audioSource.get(), 0.37f, 0.43f, rotateUp ? rotateUpSound : rotateDownSound);
            }
            root.SetRotation(Quat::Slerp(startRotation, endRotation, t * rotateMultiply));
        }
        co_await engine::NextFrame();
    }

    // Put the origin back where it was before a linked piece lent its axis.
    const Vec3 offset(offsetX, offsetY, offsetZ);
    WaterController* w = water.get();
    if (rotateAtAll && w && w->isMagnetic && offset != Vec3::zero()) {
        const Vec3 shift = doRotation ? QuarterTurn(input, offset) : offset;
        root.Translate(-shift, Space::World);
        for (Transform* child : root.children()) child->Translate(shift, Space::World);
    }

    if (!Frozen()) {
        root.SetPosition(RoundPosition());
        root.SetEulerAngles(RoundRotation());
    }

    // An origin left raised comes down while nothing holds the piece up.
    if (root.position().z < -0.5f) {
        bool shouldFall = true;
        for (Transform* c : CellObjects()) {
            const Vec3 p = c->position();
            if (p.z > -0.5f && p.z < 0.5f && !AnyTagged(CellProbe(p), "WallPlayer")) shouldFall = false;
        }
        // A piece cell or a wall right below a cell holds it; `own` (if any)
        // is the piece whose cells do not count.
        auto heldBelow = [](const GameObject* own, Transform* cell) {
            for (engine::Collider* k : CellProbe(cell->position() + Vec3::forward())) {
                GameObject* go = &k->gameObject();
                if (!go->CompareTag("Tile") && !go->CompareTag("Wall")) continue;
                if (!own || ParentOf(go) != own) return true;
            }
            return false;
        };
        while (root.position().z < -0.5f && shouldFall) {
            // Magnet links are rebuilt here once magnetic pieces exist.
            for (Transform* c : CellObjects()) {
                if (c->position().z > -0.5f || heldBelow(&gameObject(), c)) shouldFall = false;
            }
            const std::vector<GameObject*> linked = LinkedPieces();
            if (shouldFall && !linked.empty()) {
                for (GameObject* g : linked) {
                    if (g->transform().position().z > -0.5f) {
                        shouldFall = false;
                    } else if (shouldFall && g != &gameObject()) {
                        for (Transform* wc : g->transform().children()) {
                            if (!wc->gameObject().CompareTag("Tile")) continue;
                            if (wc->position().z > -0.5f || heldBelow(nullptr, wc)) shouldFall = false;
                        }
                    }
                }
            }
            if (!shouldFall) break;
            // Magnet links are dropped here once magnetic pieces rebuild them.
            t = 0.0f;
            const Vec3 startPos = root.position();
            const Vec3 endPos = startPos + Vec3::forward();
            while (t < 1.0f) {
                t += engine::Time::deltaTime() * 12.0f;
                root.SetPosition(Vec3::Lerp(startPos, endPos, t));
                co_await engine::NextFrame();
            }
            endPosition = endPos;
        }
    }

    if (!Frozen()) {
        root.SetPosition(RoundPosition());
        root.SetEulerAngles(RoundRotation());
    }
    isMoving = false;
}

}  // namespace Sokoban
