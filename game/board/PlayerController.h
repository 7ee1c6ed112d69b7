#pragma once
// The character on the board: turns a direction request into a step of one
// cell, asks the pieces in the way whether they can be pushed, animates the
// step, records it and runs the win test. A refused step nudges briefly.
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
    static thread_local bool onSwitch;

    void Awake() override;
    void Update() override;

    void GetInput(float horInput, float verInput);
    bool CanMove(Direction dir);
    // One step along `input`; start it with StartSequence.
    engine::Sequence move();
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
    engine::AudioSource* Source();
    void SetAnimBool(const char* name, bool value);
    bool LevelFrozen() const;
    void ShowDead(bool dead);
};

}  // namespace Sokoban
