#include "game/pieces/CubeController.h"

#include <algorithm>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Time.h"
#include "game/board/CellProbe.h"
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

// Walls, blocks of either kind and the fixed start and end pipes stop a piece.
bool IsWallHit(const Hit& hit) {
    if (hit.collider && (IsFixedSolid(*hit.collider) || hit.collider->CompareTag("WallPipes"))) return true;
    GameObject* parent = ParentOf(hit.object);
    return HasTag(parent, "PipeStart") || HasTag(parent, "PipeEnd");
}

// A block is no piece to push on: it has no moves of its own and stops the push.
bool IsPieceHit(const Hit& hit) { return HasTag(hit.object, "Crate"); }

float RoundToGrid(float v) { return engine::Mathf::RoundHalfEven(v); }

// 1 on the play plane or below it, 2 one level up, 3 two levels up.
float LevelOf(float z) { return z < -0.5f ? RoundToGrid(-z) + 1.0f : 1.0f; }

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
    // The initial pose is history entry 0.
    Restart();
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

bool CubeController::BehindAxis(Vec3 direction, Vec3 p, Vec3 axis) {
    if (IsUp(direction)) return p.y < axis.y - 0.25f;
    if (IsDown(direction)) return p.y > axis.y + 0.25f;
    if (IsRight(direction)) return p.x < axis.x - 0.25f;
    if (IsLeft(direction)) return p.x > axis.x + 0.25f;
    return false;
}

// Something in a swept cell that does not turn with the cell: not of the
// cell's own piece, nor of a piece that clings to this one.
bool CubeController::IsForeign(const GameObject* collider, const Transform* child) const {
    GameObject* parent = ParentOf(collider);
    return parent != ParentOf(&child->gameObject()) && !IsLinked(parent);
}

void CubeController::ShouldRotate(GameObject* axis, Vec3 dir) {
    if (!axis) return;
    const Vec3 a = axis->transform().position();
    const bool vertical = IsVertical(dir);
    const bool horizontal = IsLeft(dir) || IsRight(dir);

    // The joint beside the pushed cell, across the push; one at the same
    // height wins.
    GameObject* joint = nullptr;
    for (const auto& ref : jointTiles) {
        GameObject* j = ref.get();
        if (!j) continue;
        const Vec3 jp = j->transform().position();
        const bool inPlane = vertical ? engine::Mathf::Abs(a.y - jp.y) <= 0.25f
                                      : horizontal && engine::Mathf::Abs(a.x - jp.x) <= 0.25f;
        if (!inPlane) continue;
        joint = j;
        if (engine::Mathf::Abs(a.z - jp.z) <= 0.25f) break;
    }
    if (!joint) return;
    // A raised joint cannot be tipped over.
    if (joint->transform().position().z < -0.5f) {
        rotateAtAll = false;
        return;
    }

    float maxAhead = 0.0f;
    int ahead = 0;
    int holes = 0;
    // A hole counts only while nothing fills it yet.
    auto countHoles = [&holes](Vec3 p) {
        int here = 0;
        for (engine::Collider* k : CellProbe(p))
            if (k->gameObject().CompareTag("WallPlayer")) ++here;
        if (here == 0) return;
        holes += here;
        for (engine::Collider* k : CellProbe(p + Vec3::forward()))
            if (k->gameObject().CompareTag("Tile")) --holes;
    };
    for (Transform* cell : CellObjects()) {
        const Vec3 c = cell->position();
        float d = 0.0f;
        if (IsRight(dir)) d = c.x - a.x;
        else if (IsLeft(dir)) d = a.x - c.x;
        else if (IsUp(dir)) d = c.y - a.y;
        else if (IsDown(dir)) d = a.y - c.y;
        maxAhead = std::max(maxAhead, d);
        if (d > 0.5f) {
            ++ahead;
            aheadChild = &cell->gameObject();
            countHoles(c);
        }
    }
    if (GameObject* front = aheadChild.get()) {
        const Vec3 f = front->transform().position();
        for (const auto& ref : jointTiles) {
            GameObject* j = ref.get();
            if (!j) continue;
            const Vec3 jp = j->transform().position();
            if ((vertical && engine::Mathf::Abs(f.x - jp.x) <= 0.25f) ||
                (horizontal && engine::Mathf::Abs(f.y - jp.y) <= 0.25f)) {
                ++ahead;
                countHoles(jp);
            }
        }
    }

    // Everything ahead goes down into empty holes (or nothing is ahead).
    if (ahead == holes) {
        doRotation = true;
        rotateIntoHole = true;
    }
    if (maxAhead > 1.25f) {
        // A piece reaching further ahead cannot go down two levels: it starts
        // the tip and swings back.
        if (ahead != holes) {
            rotateAtAll = false;
            return;
        }
        doRotation = false;
        rotateIntoHole = true;
        rotatePercent = 1.0f / maxAhead;
    } else if (ahead != holes) {
        return;
    }

    axisTile = axis;
    if (IsUp(dir)) rotateDir = {1, 0, 0};
    else if (IsDown(dir)) rotateDir = {-1, 0, 0};
    else if (IsLeft(dir)) rotateDir = {0, 1, 0};
    else if (IsRight(dir)) rotateDir = {0, -1, 0};
}

void CubeController::CheckTiltPaths(Vec3 direction, const std::vector<Transform*>& cells) {
    const Vec3 axis = axisTile->transform().position();
    for (Transform* cell : cells) {
        const Vec3 c = cell->position();
        if (c.z < -0.5f) {
            const float level = LevelOf(c.z);
            if (level > 1.25f && !BehindAxis(direction, c, axis)) {
                CheckDownwardPath(direction, cell, level);
                continue;
            }
        }
        if (!aheadChild) CheckUpwardPath(direction, cell);
    }
}

void CubeController::CheckDownwardPath(Vec3 direction, Transform* child, float rayDistance) {
    if (!axisTile || !child) return;
    const Vec3 axis = axisTile->transform().position();
    const Vec3 c = child->position();
    const float level = rayDistance;
    auto swingBackHalfway = [this] {
        doRotation = false;
        rotatePercent = std::min(rotatePercent, 0.5f);
    };

    // A raised cell ahead of the pivot must land in an empty hole.
    if (AheadOfAxis(direction, c, axis)) {
        const float d = direction.x != 0.0f ? engine::Mathf::Abs(c.x - axis.x) : engine::Mathf::Abs(c.y - axis.y);
        if (d > 1.5f) {
            swingBackHalfway();
        } else {
            const Vec3 p = c + direction * (d + 1.0f);
            const Vec3 q = Vec3(p.x, p.y, 0.0f) + direction;
            if (!AnyTagged(CellProbe(q), "WallPlayer") || AnyTagged(CellProbe(q + Vec3::forward()), "Tile"))
                swingBackHalfway();
        }
    }

    // A cell one level up comes down on the cell ahead of the pivot.
    if (engine::Mathf::Abs(level - 2.0f) < 0.01f) {
        for (engine::Collider* col : CellProbe(c + direction + Vec3::forward(), rayCastMask)) {
            GameObject* k = &col->gameObject();
            if (!IsForeign(k, child)) continue;
            GameObject* parent = ParentOf(k);
            if (HasTag(parent, "Wall")) hitMetal = false;
            bool fixedPipe = false;
            if (k->CompareTag("Tile") && parent)
                if (WaterController* w = parent->GetComponent<WaterController>()) fixedPipe = w->isStart || w->isEnd;
            if (!fixedPipe) {
                doRotation = false;
                rotatePercent = 0.5f;
            }
        }
    }

    // The sweep: one cell ahead and one level lower at each step.
    if (level >= 1.0f) {
        Vec3 base = c;
        for (int i = 1; static_cast<float>(i) <= level; ++i) {
            const std::vector<engine::Collider*> found = CellProbe(base + direction * static_cast<float>(i), rayCastMask);
            base += Vec3::forward();
            for (engine::Collider* col : found) {
                GameObject* k = &col->gameObject();
                if (!IsForeign(k, child)) continue;
                // The very first cell of the sweep is taken: no tip at all.
                if (i == 1) rotateAtAll = false;
                const bool metal = k->CompareTag("Tile");
                if (metal) {
                    bool free = true;
                    for (engine::Collider* above : CellProbe(c + Vec3::back(), rayCastMask)) {
                        GameObject* a = &above->gameObject();
                        GameObject* owner = ParentOf(a);
                        if (a->CompareTag("Tile") && (owner == &gameObject() || IsLinked(owner))) free = false;
                    }
                    GameObject* parent = ParentOf(k);
                    CubeController* other = parent ? parent->GetComponent<CubeController>() : nullptr;
                    if (free && other) {
                        // A piece in the way may be knocked along; judged again once planned.
                        if (level < 1.5f) CanOtherCrateMove(other, direction, static_cast<float>(i));
                        cubeToCheck = other;
                        continue;
                    }
                }
                RotatePercentage(-k->transform().position().z, -c.z, metal);
                doRotation = false;
            }
        }
    }
}

void CubeController::CheckUpwardPath(Vec3 direction, Transform* child, float /*rayDistance*/) {
    if (!axisTile || !child) return;
    const Vec3 axis = axisTile->transform().position();
    const Vec3 c = child->position();
    const bool vertical = IsVertical(direction);

    if (AheadOfAxis(direction, c, axis)) rotateAtAll = false;
    const int n = engine::Mathf::RoundToInt(vertical ? axis.y - c.y : axis.x - c.x);
    if (n == 0) return;

    // Something lying on the rising cell keeps the piece from tipping.
    for (engine::Collider* col : CellProbe(c + Vec3::back(), rayCastMask))
        if (IsForeign(&col->gameObject(), child)) rotateAtAll = false;

    Vec3 v = vertical ? Vec3::up() : Vec3::right();
    if (n < 0) v = -v;
    const int count = n < 0 ? -n : n;
    Vec3 p = c;
    for (int i = 1; i <= count; ++i) {
        p += v + Vec3::back();
        for (engine::Collider* col : CellProbe(p, rayCastMask)) {
            GameObject* k = &col->gameObject();
            if (!IsForeign(k, child)) continue;
            RotatePercentage(-k->transform().position().z, -c.z, k->CompareTag("Tile"));
            doRotation = false;
            if (i == 1) rotateAtAll = false;
        }
    }

    // Where the rising cell comes to rest: a piece there may be pushed on,
    // anything else (our own cells included) stops the tip.
    for (engine::Collider* col : CellProbe(p + v, rayCastMask)) {
        GameObject* k = &col->gameObject();
        const bool otherPieceCell = k->CompareTag("Tile") && IsForeign(k, child);
        if (otherPieceCell) {
            GameObject* parent = ParentOf(k);
            CubeController* other = parent ? parent->GetComponent<CubeController>() : nullptr;
            if (other && CanOtherCrateMove(other, direction, 1.0f)) {
                cubeToCheck = other;
                continue;
            }
        }
        RotatePercentage(-k->transform().position().z, -c.z, otherPieceCell);
        doRotation = false;
    }
}

void CubeController::RotatePercentage(float colZ, float pipeZ, bool colIsMetal) {
    const float a = RoundToGrid(colZ);
    const float b = RoundToGrid(pipeZ);
    // A cell down in a hole has no height to turn back from.
    if (b + 1.0f == 0.0f) return;
    const float c = 1.0f - (a + 1.0f) / (b + 1.0f);
    if (rotatePercent > c && c > 0.0f) {
        rotatePercent = c;
        hitMetal = colIsMetal;
    }
}

void CubeController::AssignAxis(GameObject* magnet) {
    CubeController* m = magnet ? magnet->GetComponent<CubeController>() : nullptr;
    if (!m || !axisTile) return;
    const Vec3 offset = axisTile->transform().position() - m->transform().position();
    m->rotateDir = rotateDir;
    m->axisTile = axisTile;
    m->offsetX = offset.x;
    m->offsetY = offset.y;
    m->offsetZ = offset.z;
    m->rotatePercent = rotatePercent;
}

void CubeController::MagnetRotationPath(Transform* magnet, Vec3 direction) {
    if (!magnet || !axisTile) return;
    const Vec3 axis = axisTile->transform().position();
    for (Transform* cell : magnet->children()) {
        if (!cell->gameObject().CompareTag("Tile")) continue;
        const Vec3 c = cell->position();
        if (c.z < -0.5f) {
            float level = LevelOf(c.z);
            if (level > 1.25f) {
                // Heights count from the pivot's line: a partner cell further
                // off drops less far.
                if (IsVertical(direction)) level -= RoundToGrid(engine::Mathf::Abs(c.y - axis.y));
                else if (IsLeft(direction) || IsRight(direction))
                    level -= RoundToGrid(engine::Mathf::Abs(c.x - axis.x));
                if (!BehindAxis(direction, c, axis)) CheckDownwardPath(direction, cell, level);
                else if (!aheadChild) CheckUpwardPath(direction, cell);
                continue;
            }
        }
        if (!aheadChild) CheckUpwardPath(direction, cell);
    }
}

void CubeController::HandAxisToMagnets(Vec3 direction) {
    WaterController* w = water.get();
    if (!w || !axisTile) return;
    GameObject* self = &gameObject();
    const Vec3 axis = axisTile->transform().position();
    cubesChecked.clear();
    cubesChecked.emplace_back(self);
    auto checked = [this](GameObject* go) {
        return std::find(cubesChecked.begin(), cubesChecked.end(), go) != cubesChecked.end();
    };
    auto handOver = [this, direction](WaterController* partner) {
        AssignAxis(&partner->gameObject());
        MagnetRotationPath(&partner->transform(), direction);
    };

    // Copies: the checks below may ask other pieces, never rebuild links, but
    // the walk must not depend on that.
    const auto touching = w->magnetsTouching;
    for (const auto& [ref, contact] : touching) {
        WaterController* partner = ref.get();
        if (!partner || checked(&partner->gameObject())) continue;
        cubesChecked.emplace_back(&partner->gameObject());
        // A partner beside the pivot line turns on its own cells; one off the
        // line, above or below turns about our pivot.
        bool handed = false;
        if (engine::Mathf::Abs(contact.z) <= 0.25f) {
            const bool offLine = IsVertical(direction) ? engine::Mathf::Abs(contact.y - axis.y) > 0.25f
                                                       : engine::Mathf::Abs(contact.x - axis.x) > 0.25f;
            if (offLine) {
                handOver(partner);
                handed = true;
            }
        } else {
            handOver(partner);
            handed = true;
        }
        if (!handed) continue;

        // Everything clinging further along the chain turns about it too.
        WaterController* current = partner;
        bool found = true;
        while (found) {
            found = false;
            const auto chain = current->magnetsTouching;
            for (const auto& [ref2, contact2] : chain) {
                WaterController* next = ref2.get();
                if (!next) continue;
                GameObject* go = &next->gameObject();
                if (checked(go) || go == self) continue;
                handOver(next);
                cubesChecked.emplace_back(go);
                current = next;
                found = true;
            }
        }
    }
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

    const bool hasAxis = static_cast<bool>(axisTile);
    const Vec3 axis = hasAxis ? axisTile->transform().position() : Vec3::zero();
    // What the tip sweeps through decides whether it completes, swings back
    // or becomes a slide; it never refuses the push by itself.
    if (hasAxis) CheckTiltPaths(direction, cells);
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
        const float level = LevelOf(c.z);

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
        if (level < 1.5f) {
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

    // Magnetic partners off the pivot line tip about our pivot with us.
    if (pushedByPlayer && hasAxis && !LinkedPieces().empty() && rotateAtAll) HandAxisToMagnets(direction);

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
                other->CheckHoles();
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
    // Links are found again once the cluster has come to rest.
    if (WaterController* w = water.get(); w && w->isMagnetic) w->MagnetClear();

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
                if (IsFixedSolid(*go)) return true;
                if (go->CompareTag("Tile") && (!own || ParentOf(go) != own)) return true;
            }
            return false;
        };
        while (root.position().z < -0.5f && shouldFall) {
            if (WaterController* w = water.get(); w && w->isMagnetic) w->MagnetCheck();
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
            if (WaterController* w = water.get(); w && w->isMagnetic) w->MagnetClear();
            t = 0.0f;
            // From where the root is, not from endPosition: after a lent axis
            // is given back the two differ, and the cells would jump.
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

// ---- holes -----------------------------------------------------------------

void CubeController::CheckHoles() {
    selfTilesInHole = 0;
    for (Transform* c : CellObjects())
        for (engine::Collider* k : CellProbe(c->position()))
            if (k->gameObject().CompareTag("WallPlayer")) ++selfTilesInHole;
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
        totalTiles = selfTiles;
        tilesInHole = selfTilesInHole;
        WaterController* w = water.get();
        const bool magnetic = w && w->isMagnetic;
        if (magnetic) w->MagnetCheck();

        // Every cell of the group must be over a hole or raised with nothing
        // holding it up.
        auto heldFrom = [](Transform* cell, const std::function<bool(const GameObject*)>& ownCell) {
            int held = 0;
            for (engine::Collider* k : CellProbe(cell->position() + Vec3::forward())) {
                const GameObject* go = &k->gameObject();
                if (IsFixedSolid(*go)) ++held;
                else if (go->CompareTag("Tile") && !ownCell(ParentOf(go))) ++held;
            }
            return held;
        };
        if (magnetic) {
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
                    if (!wc->gameObject().CompareTag("Tile")) continue;
                    for (engine::Collider* k : CellProbe(wc->position()))
                        if (k->gameObject().CompareTag("WallPlayer")) ++tilesInHole;
                    if (wc->position().z < -0.5f) ++tilesInHole;
                    tilesInHole -= heldFrom(wc, ownOfG);
                }
            }
        }
        const GameObject* me = &gameObject();
        for (Transform* c : CellObjects()) {
            if (c->position().z < -0.5f) ++tilesInHole;
            tilesInHole -= heldFrom(c, [me](const GameObject* parent) { return parent == me; });
        }

        if (tilesInHole >= totalTiles) {
            // Something resting in the hole right below stops the drop.
            float depth = 1.0f;
            for (Transform* c : CellObjects()) {
                if (c->position().z <= -0.5f) continue;
                Hit hit;
                if (RayProbe(c->position(), Vec3::forward(), 2.0f, rayCastMask, hit) && hit.distance < 1.0f)
                    depth = 0.0f;
            }
            if (depth > 0.0f) {
                Transform& root = transform();
                startPosition = root.position();
                endPosition = startPosition + Vec3(0.0f, 0.0f, depth);
                holeTime = 0.0f;
                magnets.clear();
                for (GameObject* g : LinkedPieces()) {
                    const Vec3 from = g->transform().position();
                    magnets.push_back({g, from, from + Vec3(0.0f, 0.0f, depth)});
                }
                // Linked pieces raised when the drop starts come down all the
                // way with it; deciding frame by frame would leave them halfway.
                std::vector<bool> carried;
                for (const FallingMagnet& m : magnets) carried.push_back(m.GO && m.startPosition.z < -0.5f);
                while (holeTime < 1.0f) {
                    // Without a step speed there is nothing to pace the drop by.
                    holeTime += moveSpeed > 0.0f ? engine::Time::deltaTime() * moveSpeed : 1.0f;
                    root.SetPosition(Vec3::Lerp(startPosition, endPosition, holeTime));
                    for (size_t i = 0; i < magnets.size(); ++i)
                        if (GameObject* go = magnets[i].GO.get(); go && carried[i])
                            go->transform().SetPosition(
                                Vec3::Lerp(magnets[i].startPosition, magnets[i].endPosition, holeTime));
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
    }

    if (GameHud* hud = level.get()) hud->canUndo = true;
    isFalling = false;
}

// ---- history -------------------------------------------------------------

void CubeController::UndoRedo(int index) {
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    if (undoPositions.size() < i + 1 || undoRotations.size() < i + 1) return;
    Transform& root = transform();
    root.SetLocalPosition(undoPositions[i]);
    root.SetLocalEulerAngles(undoRotations[i]);
    if (isS || trackTiles)
        for (const auto& ref : sTiles)
            if (STilePosition* cell = ref.get(); cell && cell->undoPositions.size() > i)
                cell->transform().SetLocalPosition(cell->undoPositions[i]);
    CheckHoles();
}

void CubeController::Restart() {
    Transform& root = transform();
    root.SetLocalPosition(initialPosition);
    undoPositions.push_back(initialPosition);
    root.SetLocalEulerAngles(initialRotation);
    undoRotations.push_back(initialRotation);
    if (isS || trackTiles) {
        for (const auto& ref : sTiles) {
            STilePosition* cell = ref.get();
            if (!cell) continue;
            cell->transform().SetLocalPosition(cell->initialPosition);
            cell->undoPositions.push_back(cell->initialPosition);
        }
    }
    CheckHoles();
}

void CubeController::DeleteAltHistory(int index, int difference) {
    auto drop = [index, difference](std::vector<Vec3>& list) {
        const auto from = static_cast<std::size_t>(std::max(index, 0));
        if (from >= list.size() || difference <= 0) return;
        const std::size_t to = std::min(list.size(), from + static_cast<std::size_t>(difference));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(from), list.begin() + static_cast<std::ptrdiff_t>(to));
    };
    drop(undoPositions);
    drop(undoRotations);
    if (isS || trackTiles)
        for (const auto& ref : sTiles)
            if (STilePosition* cell = ref.get()) drop(cell->undoPositions);
}

engine::Sequence CubeController::addToUndoStack() {
    while (isMoving || isFalling || (gameHud && gameHud->isAnimating)) co_await engine::NextFrame();
    Transform& root = transform();
    undoPositions.push_back(root.localPosition());
    undoRotations.push_back(root.localEulerAngles());
    if (isS || trackTiles)
        for (const auto& ref : sTiles)
            if (STilePosition* cell = ref.get()) cell->undoPositions.push_back(cell->transform().localPosition());
}

}  // namespace Sokoban
