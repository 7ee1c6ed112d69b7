#include "game/ambience/TutorialFail.h"

#include <cmath>

#include "engine/core/WorldReset.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/board/Board.h"

namespace Tag = Sokoban::Tag;

SLUICE_WORLD_STATIC(TutorialFail::shouldUndo, false);

namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get()) g->SetActive(active);
}

void HideFingersExcept(engine::GameObject* fingers, const engine::GameObject* keep) {
    if (!fingers) return;
    for (engine::Transform* child : fingers->transform().children()) {
        engine::GameObject& go = child->gameObject();
        if (&go != keep && go.activeSelf()) go.SetActive(false);
    }
}
}  // namespace

engine::GameObject* TutorialFail::PieceOf(engine::Collider& other) {
    engine::GameObject& go = other.gameObject();
    if (go.CompareTag(Tag::Crate)) return &go;
    if (!go.CompareTag(Tag::Tile)) return nullptr;
    engine::Transform* parent = go.transform().parent();
    return parent ? &parent->gameObject() : &go;
}

bool TutorialFail::RotatedAsNeeded(const engine::GameObject& pipe) const {
    const engine::Vec3 e = pipe.transform().localEulerAngles();
    return std::fabs(e.x - rot.x) < kAngleTolerance && std::fabs(e.y - rot.y) < kAngleTolerance &&
           std::fabs(e.z - rot.z) < kAngleTolerance;
}

void TutorialFail::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* piece = PieceOf(other);
    if (!piece) return;
    engine::GameObject* shown = finger.get();
    HideFingersExcept(tutorialFingers.get(), shown);
    if (shown && !shown->activeSelf() && (!rotationRequired || RotatedAsNeeded(*piece))) shown->SetActive(true);
    if (!isUndoTrigger) shouldUndo = false;
}

void TutorialFail::OnTriggerStay(engine::Collider& other) {
    if (!PieceOf(other)) return;
    if (isUndoTrigger && !isAnimating) {
        shouldUndo = true;
        StartSequence(AnimateUndo());
    }
    if (!finger) HideFingersExcept(tutorialFingers.get(), nullptr);
}

engine::Sequence TutorialFail::AnimateUndo() {
    isAnimating = true;
    const engine::Ref<engine::GameObject> undo(engine::GameObject::Find(kUndoButton));
    SetActive(tutorialFingers, false);
    SetActive(undoTooltip, true);
    float s = 1;
    while (shouldUndo) {
        if (s < kPulseScale) {
            s += engine::Time::deltaTime();
            if (engine::GameObject* u = undo.get()) u->transform().SetLocalScale(engine::Vec3(s, s, s));
        } else {
            s = 1;
        }
        co_await engine::Seconds(kPulseWait);
    }
    if (engine::GameObject* u = undo.get()) u->transform().SetLocalScale(engine::Vec3::one());
    SetActive(tutorialFingers, true);
    SetActive(undoTooltip, false);
    isAnimating = false;
}
