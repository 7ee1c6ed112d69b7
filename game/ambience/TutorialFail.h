#pragma once
// A volume over a board cell that reacts to the piece pushed onto it: it
// shows the finger pointing at the next push (only for a piece turned the
// way the hint expects, when that matters) or, in a dead end, makes the undo
// button pulse beside its tooltip until the player undoes.
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

namespace engine {
class GameObject;
}

class TutorialFail : public engine::Component {
public:
    static constexpr const char* kUndoButton = "UndoButton";
    // The pulse grows the button to this scale, then starts again from 1.
    static constexpr float kPulseScale = 1.3f;
    static constexpr double kPulseWait = 0.05;
    // How near each local angle must be to `rot`, in degrees.
    static constexpr float kAngleTolerance = 0.25f;

    // The player should undo now; shared by every volume of the puzzle.
    static thread_local bool shouldUndo;

    bool isAnimating = false;
    engine::Ref<engine::GameObject> tutorialFingers;  // parent of every finger
    bool isUndoTrigger = false;
    engine::Ref<engine::GameObject> finger;  // optional
    engine::Ref<engine::GameObject> undoTooltip;
    bool rotationRequired = false;
    engine::Vec3 rot;  // local Euler angles the arriving piece must have

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    // Bound to the undo button.
    static void PressedUndo() { shouldUndo = false; }
    bool RotatedAsNeeded(const engine::GameObject& pipe) const;
    engine::Sequence AnimateUndo();

    // The piece a collider belongs to: a cell's root, or the piece itself;
    // null for anything that is not a piece.
    static engine::GameObject* PieceOf(engine::Collider& other);
};
