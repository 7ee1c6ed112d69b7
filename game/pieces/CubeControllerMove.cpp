// The move sequence: the slide or tilt itself, its sounds and its landing.

#include "game/pieces/CubeController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Time.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"
#include "game/board/WaterController.h"

namespace Sokoban {

using engine::GameObject;
using engine::Quat;
using engine::Space;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {

void PlayOn(engine::AudioSource* source, float pitchMin, float pitchMax,
            const std::shared_ptr<engine::AudioClip>& clip) {
    if (!source) return;
    source->SetPitch(engine::Random::Range(pitchMin, pitchMax));
    source->clip = clip;
    source->Play();
}

// A piece cell or a wall right below `cell` holds it; `own` (if any) is the
// piece whose cells do not count.
bool HeldBelow(const GameObject* own, Transform* cell) {
    for (engine::Collider* k : CellProbe(cell->position() + Vec3::forward())) {
        GameObject* go = &k->gameObject();
        if (IsFixedSolid(*go)) return true;
        if (go->CompareTag(Tag::Tile) && (!own || ParentOf(go) != own)) return true;
    }
    return false;
}

}  // namespace

Vec3 CubeController::QuarterTurn(Vec2 input, Vec3 v) {
    if (input.x > kHalfCell) return {-v.z, v.y, v.x};
    if (input.x < -kHalfCell) return {v.z, v.y, -v.x};
    if (input.y > kHalfCell) return {v.x, -v.z, v.y};
    if (input.y < -kHalfCell) return {v.x, v.z, -v.y};
    return v;
}

Vec3 CubeController::RoundPosition() const {
    const Vec3 p = transform().position();
    return {engine::Mathf::RoundHalfEven(p.x), engine::Mathf::RoundHalfEven(p.y), engine::Mathf::RoundHalfEven(p.z)};
}

Vec3 CubeController::RoundRotation() const {
    const Vec3 e = transform().eulerAngles();
    return {engine::Mathf::RoundHalfEven(e.x / 90.0f) * 90.0f, engine::Mathf::RoundHalfEven(e.y / 90.0f) * 90.0f, engine::Mathf::RoundHalfEven(e.z / 90.0f) * 90.0f};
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

    bool rotateUp = PlayStepSound();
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
                PlaySwingBackSound(rotateUp);
            }
            root.SetRotation(Quat::Slerp(startRotation, endRotation, t * rotateMultiply));
        }
        co_await engine::NextFrame();
    }

    GiveBackLentAxis(input);
    SnapToGrid();

    // An origin left raised comes down while nothing holds the piece up.
    if (root.position().z < kRaised && !StandsOnFloor()) {
        while (root.position().z < kRaised) {
            if (WaterController* w = water.get(); w && w->isMagnetic) w->MagnetCheck();
            if (GroupHeldUp()) break;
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

    SnapToGrid();
    isMoving = false;
}

// The push or tilt sound of a step the player makes; whether the tilt goes up.
bool CubeController::PlayStepSound() {
    bool rotateUp = true;
    if (!pushedByPlayer) return rotateUp;
    engine::AudioSource* source = audioSource.get();
    if (!(axisTile && rotateAtAll)) {
        PlayOn(source, 0.9f, 1.0f, pushSound);
    } else {
        // An upright piece lies down: the falling tilt sound.
        const Vec3 e = transform().eulerAngles();
        auto upright = [](float a) { return (a > 85.0f && a < 95.0f) || (a > 260.0f && a < 280.0f); };
        if (upright(e.x) || upright(e.y)) rotateUp = false;
        PlayOn(source, 0.37f, 0.43f, rotateUp ? rotateUpSound : rotateDownSound);
    }
    return rotateUp;
}

void CubeController::PlaySwingBackSound(bool rotateUp) {
    PlayOn(metalClangSource.get(), 0.37f, 0.43f, hitMetal ? hitMetalSound : hitHedgeSound);
    PlayOn(audioSource.get(), 0.37f, 0.43f, rotateUp ? rotateUpSound : rotateDownSound);
}

// Puts the origin back where it was before a linked piece lent its axis.
void CubeController::GiveBackLentAxis(Vec2 input) {
    const Vec3 offset(offsetX, offsetY, offsetZ);
    WaterController* w = water.get();
    if (!(rotateAtAll && w && w->isMagnetic && offset != Vec3::zero())) return;
    const Vec3 shift = doRotation ? QuarterTurn(input, offset) : offset;
    Transform& root = transform();
    root.Translate(-shift, Space::World);
    for (Transform* child : root.children()) child->Translate(shift, Space::World);
}

void CubeController::SnapToGrid() {
    if (Frozen()) return;
    transform().SetPosition(RoundPosition());
    transform().SetEulerAngles(RoundRotation());
}

// A cell on the play plane away from the holes stands on the floor.
bool CubeController::StandsOnFloor() const {
    for (Transform* c : CellObjects()) {
        const Vec3 p = c->position();
        if (p.z > kRaised && p.z < kDropped && !AnyTagged(CellProbe(p), Tag::WallPlayer)) return true;
    }
    return false;
}

// Whether anything holds up this raised piece or one it clings to: a cell no
// longer raised, or a piece cell or wall right below a cell.
bool CubeController::GroupHeldUp() const {
    for (Transform* c : CellObjects())
        if (c->position().z > kRaised || HeldBelow(&gameObject(), c)) return true;
    for (GameObject* g : LinkedPieces()) {
        if (g->transform().position().z > kRaised) return true;
        if (g == &gameObject()) continue;
        for (Transform* wc : g->transform().children()) {
            if (!wc->gameObject().CompareTag(Tag::Tile)) continue;
            if (wc->position().z > kRaised || HeldBelow(nullptr, wc)) return true;
        }
    }
    return false;
}

}  // namespace Sokoban
