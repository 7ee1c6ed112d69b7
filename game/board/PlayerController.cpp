#include "game/board/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/WorldReset.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Animator.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"
#include "game/pieces/CubeController.h"

namespace Sokoban {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;


namespace {

constexpr float kNudgeStep = 0.04f;
constexpr int kNudgeFrames = 5;
// A piece's push chain is cancelled this many levels deep.
constexpr int kChainCancelDepth = 5;

void CancelChain(const CubeController& piece, int depth) {
    if (depth == 0) return;
    for (const auto& ref : piece.cubesPushed) {
        if (CubeController* pushed = ref.get()) {
            pushed->shouldMove = false;
            CancelChain(*pushed, depth - 1);
        }
    }
}

}  // namespace

void PlayerController::Awake() {
    anim = GetComponent<engine::Animator>();
    // The player is normally wired to its level; find it when it is not.
    if (!gameHud)
        if (GameObject* go = GameObject::Find("GameHud")) gameHud = go->GetComponent<GameHud>();
    initialPosition = transform().position();
    undoPositions.push_back(initialPosition);
    undoDirections.emplace_back("down");
    down = true;
    SetAnimBool("down", true);
    if (GameObject* text = deadText.get()) text->SetActive(false);
}

void PlayerController::Update() {
    // A quick press made during the last step is that step's successor; a
    // press in this frame then waits for the step it starts.
    const Vec2 press = PressThisFrame();
    if (pressWaiting_ && !isMoving) TakeWaitingPress();
    if (press != Vec2::zero()) {
        waitingPress_ = press;
        pressWaiting_ = true;
    }
    if (pressWaiting_ && !isMoving) {
        TakeWaitingPress();
        return;
    }
    const float horInput = engine::Input::GetAxis("Horizontal");
    const float verInput = engine::Input::GetAxis("Vertical");
    if (horInput != 0.0f || verInput != 0.0f) GetInput(horInput, verInput);
}

Vec2 PlayerController::PressThisFrame() {
    namespace Input = engine::Input;
    using engine::KeyCode;
    auto pressed = [](KeyCode a, KeyCode b) { return Input::GetKeyDown(a) || Input::GetKeyDown(b); };
    if (pressed(KeyCode::LeftArrow, KeyCode::A)) return Vec2(-1, 0);
    if (pressed(KeyCode::RightArrow, KeyCode::D)) return Vec2(1, 0);
    if (pressed(KeyCode::DownArrow, KeyCode::S)) return Vec2(0, -1);
    if (pressed(KeyCode::UpArrow, KeyCode::W)) return Vec2(0, 1);
    return Vec2::zero();
}

void PlayerController::TakeWaitingPress() {
    pressWaiting_ = false;
    GetInput(waitingPress_.x, waitingPress_.y);
}

bool PlayerController::InputRefused() const {
    const GameHud* hud = gameHud.get();
    if (isMoving || !canMove || isDead) return true;
    if (hud && (hud->isAnimating || hud->holdingUndo || hud->freeze)) return true;
    return engine::Time::timeScale() == 0.0f || (hud && hud->level.solvedPuzzle);
}

void PlayerController::GetInput(float horInput, float verInput) {
    // The walks in and out are the level's, not the player's, to stop.
    if (owner_ == StepOwner::WalkIn || owner_ == StepOwner::ExitWalk) return;
    if (InputRefused()) return;
    if (horInput != 0.0f || verInput != 0.0f) TakeSteps(StepOwner::Keys);
    Request(horInput, verInput);
}

void PlayerController::GetInput(float horInput, float verInput, StepTicket ticket) {
    if (!OwnsSteps(ticket) || InputRefused()) return;
    Request(horInput, verInput);
}

PlayerController::StepTicket PlayerController::TakeSteps(StepOwner owner) {
    owner_ = owner;
    ++ticket_;
    // A press waiting for the keys' step is not the new owner's.
    if (owner != StepOwner::Keys) pressWaiting_ = false;
    return ticket_;
}

void PlayerController::ReleaseSteps() {
    owner_ = StepOwner::None;
    ++ticket_;
    pressWaiting_ = false;
}

void PlayerController::ReleaseSteps(StepTicket ticket) {
    if (!OwnsSteps(ticket)) return;
    owner_ = StepOwner::None;
    ++ticket_;
}

bool PlayerController::IsOneCell(Vec2 step) {
    const float h = std::fabs(step.x);
    const float v = std::fabs(step.y);
    return (h == 1.0f && v == 0.0f) || (h == 0.0f && v == 1.0f);
}

bool PlayerController::StartStep(StepTicket ticket, Vec2 step) {
    if (!OwnsSteps(ticket) || isMoving || isDead || !IsOneCell(step)) return false;
    input = step;
    StartSequence(move());
    return true;
}

void PlayerController::Request(float horInput, float verInput) {
    GameHud* hud = gameHud.get();
    const float h = std::fabs(horInput);
    const float v = std::fabs(verInput);
    bool chosen = true;
    Direction dir = Direction::Left;
    if (horInput < 0 && h >= v) {
        dir = Direction::Left;
        up = down = false;
        if (facingRight) Flip();
    } else if (horInput > 0 && h >= v) {
        dir = Direction::Right;
        up = down = false;
        if (!facingRight) Flip();
    } else if (verInput < 0) {
        dir = Direction::Down;
        up = false;
        down = true;
    } else if (verInput > 0) {
        dir = Direction::Up;
        down = false;
        up = true;
    } else {
        chosen = false;
        failingToPush = false;
        Idle();
        input = Vec2::zero();
    }

    if (chosen) {
        if (CanMove(dir)) {
            input = Vec2(ToVector(dir));
            failingToPush = true;
        } else {
            input = Vec2::zero();
            failingToPush = false;
        }
    }

    if (horInput != 0.0f || verInput != 0.0f) {
        SetAnimBool("up", up);
        SetAnimBool("down", down);
    }

    if (input == Vec2::zero()) return;
    StartSequence(move());
    if (!isMoving) return;

    // A piece that stays put cannot carry on pushing what it would have pushed.
    if (hud) {
        for (const auto& ref : hud->cubes)
            if (CubeController* piece = ref.get(); piece && !piece->shouldMove)
                CancelChain(*piece, kChainCancelDepth);
    }

    const auto moving = cubesToMove;
    for (const auto& ref : moving)
        if (CubeController* piece = ref.get()) piece->PreMovePhaseOne(input);
    for (const auto& ref : moving)
        if (CubeController* piece = ref.get()) piece->PreMovePhaseTwo(input);
    for (const auto& ref : moving) {
        CubeController* piece = ref.get();
        // Run by the player's object, and stopped if the piece goes.
        if (piece && piece->shouldMove && !piece->isMoving)
            engine::World::Current().StartSequence(piece->move(input), &gameObject(), piece);
    }
}

bool PlayerController::CanMove(Direction dir) {
    Idle();
    cubesToMove.clear();
    if (GameHud* hud = gameHud.get())
        for (const auto& ref : hud->cubes)
            if (CubeController* piece = ref.get()) piece->ResetThemTings();

    direction = ToVector(dir);
    const Vec3 target = transform().position() + direction;
    const auto found = engine::Physics::OverlapSphere(target, kCellProbeRadius, engine::LayerMask::kAllLayers);

    auto blocked = [&] {
        if (!failingToPush) StartSequence(FailToPush(direction));
        return false;
    };

    engine::Ref<CubeController> holeFiller;
    bool pushedAny = false;
    for (engine::Collider* c : found) {
        GameObject& cell = c->gameObject();
        GameObject* parent = ParentOf(cell);

        if (cell.CompareTag(Tag::Wall) || cell.CompareTag(Tag::WallPipe) || HasTag(parent, Tag::WallPipe) ||
            HasTag(parent, Tag::PipeStart) || HasTag(parent, Tag::PipeEnd))
            return blocked();

        if (cell.CompareTag(Tag::WallPlayer) || HasTag(parent, Tag::WallPlayer)) {
            // A hole is walkable only once something fills the cell below it.
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(cell.transform().position(), Vec3::forward(), hit, 1.0f,
                                          engine::LayerMask::kDefaultRaycastLayers))
                return blocked();
            GameObject* below = hit.gameObject();
            if (!HasTag(below, Tag::Tile) && !HasTag(below, Tag::Crate) && !HasTag(below, Tag::WallPipe)) return blocked();
            for (engine::Collider* again :
                 engine::Physics::OverlapSphere(target, kCellProbeRadius, engine::LayerMask::kAllLayers))
                if (ParentOf(again->gameObject()) == below) return blocked();
            holeFiller = below->GetComponent<CubeController>();
        }

        if (HasTag(parent, Tag::Crate)) {
            CubeController* piece = parent->GetComponent<CubeController>();
            if (!piece) continue;
            // Still sliding from the last push: wait for it quietly.
            if (piece->isMoving) return false;
            // A tilting shape picks its pivot from the cell the player pushes.
            if (piece->isS || piece->isL) piece->ShouldRotate(&cell, direction);
            piece->pushedByPlayer = true;
            if (!piece->CanMove(direction, true)) return blocked();
            pushing = true;
            pushedAny = true;
            piece->shouldMove = true;
        }
    }

    // The piece that fills the hole is itself being pushed out of it.
    if (CubeController* filler = holeFiller.get(); filler && filler->shouldMove) return false;
    if (!pushedAny) pushing = false;
    return true;
}

engine::Sequence PlayerController::move() {
    // One step at a time, one cell in one axis from where the player stands.
    if (isMoving || !IsOneCell(input)) co_return;
    t = 0.0f;
    isMoving = true;
    SetAnimBool("moving", true);
    SetAnimBool("pushing", pushing);
    SetAnimBool("rightfoot", rightfoot);

    // A step after undoing drops the undone future, so the history never branches.
    if (GameHud* hud = gameHud.get()) {
        const std::size_t k = static_cast<std::size_t>(std::max(hud->undoPositionIndex + 1, 0));
        const std::size_t n = undoPositions.size();
        if (k < n) {
            undoPositions.erase(undoPositions.begin() + static_cast<std::ptrdiff_t>(k), undoPositions.end());
            if (undoDirections.size() > k)
                undoDirections.erase(undoDirections.begin() + static_cast<std::ptrdiff_t>(k),
                                     undoDirections.end());
            hud->DeleteAltHistory(static_cast<std::int32_t>(k), static_cast<std::int32_t>(n - k));
        }
    }

    Transform& self = transform();
    startPosition = self.position();
    endPosition = Vec3(startPosition.x + input.x, startPosition.y + input.y, startPosition.z);

    bool footstep = false;
    while (t < 1.0f && !LevelFrozen()) {
        if (t > 0.2f && !footstep) {
            footstep = true;
            PlayWalkSound();
        }
        t += engine::Time::deltaTime() * moveSpeed;
        self.SetPosition(Vec3::Lerp(startPosition, endPosition, engine::Mathf::Min(t, 1.0f)));
        co_await engine::NextFrame();
    }

    if (GameHud* hud = gameHud.get()) {
        const auto pieces = hud->cubes;
        for (const auto& ref : pieces) {
            while (true) {
                CubeController* piece = ref.get();
                GameHud* level = gameHud.get();
                if (!piece || !level) break;
                if (!piece->isMoving && !piece->isFalling && !level->isAnimating) break;
                co_await engine::NextFrame();
            }
        }
        if (GameHud* level = gameHud.get()) level->StartSequence(level->MakePipesFall());
        while (gameHud && gameHud->pipesAreFalling) co_await engine::NextFrame();
    }

    if (!LevelFrozen()) self.SetPosition(endPosition);

    GameHud* hud = gameHud.get();
    if (hud) hud->undoPositionIndex += 1;
    undoPositions.push_back(endPosition);
    undoDirections.emplace_back(down ? "down" : up ? "up" : facingRight ? "right" : "left");

    if (pushing && hud) {
        hud->TurnAllOff();
        hud->TraceWater();
        co_await engine::EndOfFrame();
    }

    if (GameHud* level = gameHud.get()) {
        level->DidIWin();
        level->TrackCubes();
    }

    // Walking up or down mirrors the figure at every step.
    if (input.y != 0.0f && !pushing) Flip();

    Idle();
    pushing = false;
    isMoving = false;
    rightfoot = !rightfoot;
}

engine::Sequence PlayerController::FailToPush(Vec3 dir) {
    failingToPush = true;
    isMoving = true;
    notActuallyMoving = true;

    if (engine::AudioSource* source = Source()) {
        source->SetPitch(engine::Random::Range(0.9f, 1.2f));
        source->clip = failToPushSound;
        source->Play();
    }

    Transform& self = transform();
    const Vec3 home = self.position();
    SetAnimBool("pushing", true);
    SetAnimBool("moving", true);

    // Five frames of 0.04 of a cell: an integer count, so float sums cannot add a sixth.
    for (int frame = 0; frame < kNudgeFrames; ++frame) {
        self.SetPosition(self.position() + dir * kNudgeStep);
        co_await engine::NextFrame();
    }

    self.SetPosition(home);
    SetAnimBool("pushing", false);
    SetAnimBool("moving", false);
    isMoving = false;
    notActuallyMoving = false;
}

void PlayerController::FaceDir(bool facingDown, bool facingUp, bool faceRight) {
    down = facingDown;
    up = facingUp;
    SetAnimBool("up", up);
    SetAnimBool("down", down);
    if (faceRight != facingRight) {
        Flip();
        facingRight = faceRight;
    }
}

void PlayerController::Flip() {
    facingRight = !facingRight;
    if (GameObject* graphics = playerGraphics.get()) {
        Transform& t = graphics->transform();
        Vec3 scale = t.localScale();
        scale.x = -scale.x;
        t.SetLocalScale(scale);
    }
}

void PlayerController::Idle() {
    SetAnimBool("pushing", false);
    SetAnimBool("moving", false);
}

void PlayerController::LookDown() {
    SetAnimBool("up", false);
    SetAnimBool("down", true);
}

void PlayerController::PlayWalkSound() {
    engine::AudioSource* source = Source();
    if (!source) return;
    source->SetPitch(engine::Random::Range(0.9f, 1.0f));
    if (moveSound) source->PlayOneShot(moveSound);
}

void PlayerController::FadeWalkSound() {
    if (engine::AudioSource* source = Source()) source->SetVolume(source->volume() * 0.3f);
}

void PlayerController::Die() {
    ShowDead(true);
    input = Vec2::zero();
}

void PlayerController::ShowDead(bool dead) {
    isDead = dead;
    if (GameObject* text = deadText.get()) text->SetActive(dead);
}

void PlayerController::UndoRedo(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= undoPositions.size()) return;
    Transform& self = transform();
    self.SetPosition(undoPositions[static_cast<std::size_t>(index)]);

    const std::string facing =
        static_cast<std::size_t>(index) < undoDirections.size() ? undoDirections[static_cast<std::size_t>(index)]
                                                                : std::string("down");
    // Mirrored through the sign of the graphics' x scale, whatever size they are drawn at.
    auto face = [this](bool right) {
        facingRight = right;
        if (GameObject* graphics = playerGraphics.get()) {
            Transform& t = graphics->transform();
            Vec3 scale = t.localScale();
            scale.x = right ? std::fabs(scale.x) : -std::fabs(scale.x);
            t.SetLocalScale(scale);
        }
    };
    if (facing == "up") {
        up = true;
        down = false;
    } else if (facing == "right") {
        face(true);
        up = down = false;
    } else if (facing == "left") {
        face(false);
        up = down = false;
    } else {
        up = false;
        down = true;
    }

    // Shown crushed if the board put back has a piece in this cell.
    bool crushed = false;
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(self.position(), kCellProbeRadius, engine::LayerMask::kAllLayers))
        if (c->gameObject().CompareTag(Tag::Tile)) crushed = true;
    ShowDead(crushed);
}

void PlayerController::Restart() {
    transform().SetPosition(initialPosition);
    undoPositions.push_back(initialPosition);
    undoDirections.emplace_back("down");
    if (GameHud* hud = gameHud.get()) hud->undoPositionIndex += 1;
    up = false;
    down = true;
    ShowDead(false);
}

void PlayerController::ClearUndoStuff() {
    undoPositions.clear();
    undoDirections.clear();
    undoPositions.push_back(initialPosition);
    undoDirections.emplace_back("down");
}

engine::AudioSource* PlayerController::Source() {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    return audioSource.get();
}

void PlayerController::SetAnimBool(const char* name, bool value) {
    if (engine::Animator* animator = anim.get()) animator->SetBool(name, value);
}

bool PlayerController::LevelFrozen() const {
    const GameHud* hud = gameHud.get();
    return hud && hud->freeze;
}

}  // namespace Sokoban
