#pragma once
// The character on the board: turns a direction request into a step of one
// cell, asks the pieces in the way whether they can be pushed, animates the
// step, records it and runs the win test. A refused step nudges briefly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "game/board/Direction.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Sokoban {

class CubeController;
class GameHud;

class PlayerController : public engine::Component {
public:
    // What drives the player's steps. One owner at a time: a new one cancels
    // the old, whose sequence sees it has lost its ticket and ends.
    enum class StepOwner { None, Keys, Walk, WalkIn, ExitWalk, SwitchRefire };
    using StepTicket = std::uint64_t;

    // Steps per second.
    float moveSpeed = 6.0f;
    engine::Vec2 input;
    engine::Vec3 direction;
    bool isMoving = false;
    bool canMove = true;
    engine::Vec3 startPosition;
    engine::Vec3 endPosition;
    float t = 0.0f;
    // Pieces taking part in the current push; filled by the pieces' CanMove.
    std::vector<engine::Ref<CubeController>> cubesToMove;
    bool failingToPush = false;
    bool notActuallyMoving = false;
    engine::Vec3 initialPosition;
    std::vector<engine::Vec3> undoPositions;
    std::vector<std::string> undoDirections;
    bool youDidIt = false;
    std::shared_ptr<engine::AudioClip> moveSound;
    std::shared_ptr<engine::AudioClip> failToPushSound;
    engine::Ref<engine::AudioSource> audioSource;
    // Mirrored through the sign of its x scale to face left or right.
    engine::Ref<engine::GameObject> playerGraphics;
    bool facingRight = true;
    bool up = false;
    bool down = false;
    bool pushing = false;
    bool rightfoot = true;
    engine::Ref<engine::Animator> anim;
    engine::Ref<GameHud> gameHud;
    engine::Ref<engine::GameObject> deadText;
    bool isDead = false;

    // A switch has just been stepped on; the touch navigation consumes it.

    void Awake() override;
    void Update() override;

    // The keys' request (also what tests and tools press): it takes the
    // steps from a tapped walk or a switch re-fire, never from the walk-in
    // or the walk out through the exit.
    void GetInput(float horInput, float verInput);
    // The same request for the owner of `ticket` (a walk's pushes).
    void GetInput(float horInput, float verInput, StepTicket ticket);
    bool CanMove(Direction dir);
    // One step along `input`; does nothing while a step or nudge runs or
    // when `input` is not one cell in one axis. Owners start it through StartStep.
    engine::Sequence move();

    // Hands the steps to `owner`; whoever held them is cancelled.
    StepTicket TakeSteps(StepOwner owner);
    // Undo and restart: nobody drives the player until the next request.
    void ReleaseSteps();
    // A finished owner lets go; a ticket that lost the steps changes nothing.
    void ReleaseSteps(StepTicket ticket);
    // A quick press waits for the running step to end.
    bool PressWaiting() const { return pressWaiting_; }
    bool OwnsSteps(StepTicket ticket) const { return owner_ != StepOwner::None && ticket == ticket_; }
    // Starts one step along `step` for the owner of `ticket`; false (and no
    // step) unless the ticket owns the steps, the player stands still and
    // `step` is one cell in one axis.
    bool StartStep(StepTicket ticket, engine::Vec2 step);
    static bool IsOneCell(engine::Vec2 step);

    // Held by a sequence that drives the player: lets go of the steps when
    // the sequence ends, however it ends.
    class StepLease {
    public:
        StepLease(PlayerController* player, StepTicket ticket) : player_(player), ticket_(ticket) {}
        ~StepLease() {
            if (PlayerController* p = player_.get()) p->ReleaseSteps(ticket_);
        }
        StepLease(const StepLease&) = delete;
        StepLease& operator=(const StepLease&) = delete;

    private:
        engine::Ref<PlayerController> player_;
        StepTicket ticket_;
    };
    engine::Sequence FailToPush(engine::Vec3 dir);

    void FaceDir(bool facingDown, bool facingUp, bool faceRight);
    void Flip();
    void Idle();
    void LookDown();
    void PlayWalkSound();
    void FadeWalkSound();
    void Die();

    // Shows history entry `index`; a player whose cell holds a piece there is shown crushed.
    void UndoRedo(int index);
    // Back to the start position as a new history entry.
    void Restart();
    // Forgets the history but the start position.
    void ClearUndoStuff();

private:
    // The request itself, once the caller's right to the steps is settled.
    void Request(float horInput, float verInput);
    bool InputRefused() const;
    // An arrow press in this frame, or zero. One press waits while the
    // player is busy (the newest), and is taken when the step ends.
    static engine::Vec2 PressThisFrame();
    void TakeWaitingPress();
    engine::AudioSource* Source();
    void SetAnimBool(const char* name, bool value);
    bool LevelFrozen() const;
    void ShowDead(bool dead);

    StepOwner owner_ = StepOwner::None;
    StepTicket ticket_ = 0;
    bool pressWaiting_ = false;
    engine::Vec2 waitingPress_;
};

}  // namespace Sokoban
