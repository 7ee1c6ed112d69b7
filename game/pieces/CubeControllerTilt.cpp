// The tilt checks: the pivot a push tips a piece about, and what the cells
// sweep through on their way up or down.

#include "game/pieces/CubeController.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "game/board/Board.h"
#include "game/board/WaterController.h"

namespace Sokoban {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

bool CubeController::AheadOfAxis(Vec3 direction, Vec3 p, Vec3 axis) {
    if (IsDown(direction)) return p.y < axis.y - kOnLine;
    if (IsUp(direction)) return p.y > axis.y + kOnLine;
    if (IsLeft(direction)) return p.x < axis.x - kOnLine;
    if (IsRight(direction)) return p.x > axis.x + kOnLine;
    return false;
}

bool CubeController::BehindAxis(Vec3 direction, Vec3 p, Vec3 axis) {
    if (IsUp(direction)) return p.y < axis.y - kOnLine;
    if (IsDown(direction)) return p.y > axis.y + kOnLine;
    if (IsRight(direction)) return p.x < axis.x - kOnLine;
    if (IsLeft(direction)) return p.x > axis.x + kOnLine;
    return false;
}

bool CubeController::IsForeign(const GameObject* collider, const Transform* child) const {
    GameObject* parent = ParentOf(collider);
    return parent != ParentOf(&child->gameObject()) && !IsLinked(parent);
}

void CubeController::ShouldRotate(GameObject* axis, Vec3 dir) {
    if (!axis) return;
    const Vec3 a = axis->transform().position();
    GameObject* joint = JointBeside(a, dir);
    if (!joint) return;
    // A raised joint cannot be tipped over.
    if (joint->transform().position().z < kRaised) {
        rotateAtAll = false;
        return;
    }

    const TipAhead tip = CellsAheadOfPivot(a, dir);
    // Everything ahead goes down into empty holes (or nothing is ahead).
    if (tip.ahead == tip.holes) {
        doRotation = true;
        rotateIntoHole = true;
    }
    if (tip.maxAhead > 1.25f) {
        // A piece reaching further ahead cannot go down two levels: it starts
        // the tip and swings back.
        if (tip.ahead != tip.holes) {
            rotateAtAll = false;
            return;
        }
        doRotation = false;
        rotateIntoHole = true;
        rotatePercent = 1.0f / tip.maxAhead;
    } else if (tip.ahead != tip.holes) {
        return;
    }

    axisTile = axis;
    if (IsUp(dir)) rotateDir = {1, 0, 0};
    else if (IsDown(dir)) rotateDir = {-1, 0, 0};
    else if (IsLeft(dir)) rotateDir = {0, 1, 0};
    else if (IsRight(dir)) rotateDir = {0, -1, 0};
}

// The joint beside the pushed cell at `a`, across the push; one at the same
// height wins.
GameObject* CubeController::JointBeside(Vec3 a, Vec3 dir) const {
    const bool vertical = IsVertical(dir);
    const bool horizontal = IsLeft(dir) || IsRight(dir);
    GameObject* joint = nullptr;
    for (const auto& ref : jointTiles) {
        GameObject* j = ref.get();
        if (!j) continue;
        const Vec3 jp = j->transform().position();
        const bool inPlane = vertical ? engine::Mathf::Abs(a.y - jp.y) <= kOnLine
                                      : horizontal && engine::Mathf::Abs(a.x - jp.x) <= kOnLine;
        if (!inPlane) continue;
        joint = j;
        if (engine::Mathf::Abs(a.z - jp.z) <= kOnLine) break;
    }
    return joint;
}

// The cells a tip about the pivot at `a` swings forward, the empty holes they
// would go down into, and how far ahead the piece reaches; sets aheadChild.
CubeController::TipAhead CubeController::CellsAheadOfPivot(Vec3 a, Vec3 dir) {
    const bool vertical = IsVertical(dir);
    const bool horizontal = IsLeft(dir) || IsRight(dir);
    TipAhead tip;
    // A hole counts only while nothing fills it yet.
    auto countHoles = [&tip](Vec3 p) {
        int here = 0;
        for (engine::Collider* k : CellProbe(p))
            if (k->gameObject().CompareTag(Tag::WallPlayer)) ++here;
        if (here == 0) return;
        tip.holes += here;
        for (engine::Collider* k : CellProbe(p + Vec3::forward()))
            if (k->gameObject().CompareTag(Tag::Tile)) --tip.holes;
    };
    for (Transform* cell : CellObjects()) {
        const Vec3 c = cell->position();
        float d = 0.0f;
        if (IsRight(dir)) d = c.x - a.x;
        else if (IsLeft(dir)) d = a.x - c.x;
        else if (IsUp(dir)) d = c.y - a.y;
        else if (IsDown(dir)) d = a.y - c.y;
        tip.maxAhead = std::max(tip.maxAhead, d);
        if (d > kHalfCell) {
            ++tip.ahead;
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
            if ((vertical && engine::Mathf::Abs(f.x - jp.x) <= kOnLine) ||
                (horizontal && engine::Mathf::Abs(f.y - jp.y) <= kOnLine)) {
                ++tip.ahead;
                countHoles(jp);
            }
        }
    }
    return tip;
}

void CubeController::CheckTiltPaths(Vec3 direction, const std::vector<Transform*>& cells) {
    const Vec3 axis = axisTile->transform().position();
    for (Transform* cell : cells) {
        const Vec3 c = cell->position();
        if (c.z < kRaised) {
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
            if (!AnyTagged(CellProbe(q), Tag::WallPlayer) || AnyTagged(CellProbe(q + Vec3::forward()), Tag::Tile))
                swingBackHalfway();
        }
    }

    // A cell one level up comes down on the cell ahead of the pivot.
    if (engine::Mathf::Abs(level - 2.0f) < 0.01f) {
        for (engine::Collider* col : CellProbe(c + direction + Vec3::forward(), rayCastMask)) {
            GameObject* k = &col->gameObject();
            if (!IsForeign(k, child)) continue;
            GameObject* parent = ParentOf(k);
            if (HasTag(parent, Tag::Wall)) hitMetal = false;
            bool fixedPipe = false;
            if (k->CompareTag(Tag::Tile) && parent)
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
                const bool metal = k->CompareTag(Tag::Tile);
                if (metal) {
                    bool free = true;
                    for (engine::Collider* above : CellProbe(c + Vec3::back(), rayCastMask)) {
                        GameObject* a = &above->gameObject();
                        GameObject* owner = ParentOf(a);
                        if (a->CompareTag(Tag::Tile) && (owner == &gameObject() || IsLinked(owner))) free = false;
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
            RotatePercentage(-k->transform().position().z, -c.z, k->CompareTag(Tag::Tile));
            doRotation = false;
            if (i == 1) rotateAtAll = false;
        }
    }

    // Where the rising cell comes to rest: a piece there may be pushed on,
    // anything else (our own cells included) stops the tip.
    for (engine::Collider* col : CellProbe(p + v, rayCastMask)) {
        GameObject* k = &col->gameObject();
        const bool otherPieceCell = k->CompareTag(Tag::Tile) && IsForeign(k, child);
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
    const float a = engine::Mathf::RoundHalfEven(colZ);
    const float b = engine::Mathf::RoundHalfEven(pipeZ);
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
        if (!cell->gameObject().CompareTag(Tag::Tile)) continue;
        const Vec3 c = cell->position();
        if (c.z < kRaised) {
            float level = LevelOf(c.z);
            if (level > 1.25f) {
                // Heights count from the pivot's line: a partner cell further
                // off drops less far.
                if (IsVertical(direction)) level -= engine::Mathf::RoundHalfEven(engine::Mathf::Abs(c.y - axis.y));
                else if (IsLeft(direction) || IsRight(direction))
                    level -= engine::Mathf::RoundHalfEven(engine::Mathf::Abs(c.x - axis.x));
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
        if (engine::Mathf::Abs(contact.z) <= kOnLine) {
            const bool offLine = IsVertical(direction) ? engine::Mathf::Abs(contact.y - axis.y) > kOnLine
                                                       : engine::Mathf::Abs(contact.x - axis.x) > kOnLine;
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

}  // namespace Sokoban
