#include "game/navigation/AStarPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/WorldReset.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using NodePtr = AStarGrid::NodePtr;
using Sokoban::PlayerController;
namespace Tag = Sokoban::Tag;
using Sokoban::HasTag;
using Sokoban::ParentOf;
using Sokoban::AnyTagged;
using Sokoban::IsFixedSolid;
using Sokoban::IsFixedPipeCell;
using Sokoban::kCellProbeRadius;
using Sokoban::kRaised;
using Sokoban::kOnLine;


namespace {

// A cell higher than this is raised off the play plane and cannot be stood behind.
constexpr double kCantWalkSeconds = 0.6;
// After the win, this puzzle keeps its player off the switches.
constexpr const char* kNoSwitchWalkOutScene = "4-Fulcrum";

// Whether a piece pushed into `next` would be stopped there: a wall, a fixed
// pipe, or another piece that itself could not move on.
bool PushBlocked(Vec3 next, Vec3 pushDir) {
    for (engine::Collider* c : engine::Physics::OverlapSphere(next, kCellProbeRadius)) {
        const GameObject& cell = c->gameObject();
        if (IsFixedSolid(cell)) return true;
        if (!cell.CompareTag(Tag::Tile)) continue;
        if (IsFixedPipeCell(cell)) return true;
        const GameObject* parent = ParentOf(cell);
        if (!HasTag(parent, Tag::Crate)) continue;
        for (const Transform* child : parent->transform().children()) {
            if (!child->gameObject().CompareTag(Tag::Tile)) continue;
            for (engine::Collider* k : engine::Physics::OverlapSphere(child->position() + pushDir, kCellProbeRadius)) {
                const GameObject& beyond = k->gameObject();
                if (IsFixedSolid(beyond) || IsFixedPipeCell(beyond)) return true;
            }
        }
    }
    return false;
}

// Push and line markers point along the push.
float PushAngle(Vec3 pushDir) {
    if (pushDir == Vec3::left()) return 90.0f;
    if (pushDir == Vec3::down()) return 180.0f;
    if (pushDir == Vec3::right()) return 270.0f;
    return 0.0f;
}

// The search's open list. Entries keep the order they joined in, and the
// entry taken is the one a scan from the front takes, moving on only to a
// later entry with an f no higher and an h strictly lower. That choice
// depends on where entries stand, not on their costs alone, so no heap keyed
// by cost makes it. Instead the scan's chain of steps is kept between takes:
// taking its last entry, a new entry or a lower cost changes only the chain
// from that place on, so each take scans only what came after it.
class OpenList {
public:
    static constexpr std::int32_t kNone = -1;

    void Clear() {
        item_.clear();
        f_.clear();
        h_.clear();
        chain_.clear();
        front_ = scanned_ = 0;
        count_ = 0;
    }
    bool empty() const { return count_ == 0; }

    // Appends `item`; returns its place.
    std::int32_t Push(std::int32_t item, std::int32_t f, std::int32_t h) {
        item_.push_back(item);
        f_.push_back(f);
        h_.push_back(h);
        ++count_;
        return static_cast<std::int32_t>(item_.size() - 1);
    }

    // The entry at `place` now costs less (f only: h never changes).
    void Lower(std::int32_t at, std::int32_t f) {
        const auto place = static_cast<std::size_t>(at);
        f_[place] = f;
        if (chain_.empty() || place > scanned_) return;  // not looked at yet
        // The steps up to the last chain entry before it still hold; from
        // there the scan runs again (an entry of the chain keeps its own step).
        const auto after = std::upper_bound(chain_.begin(), chain_.end(), place);
        const bool inChain = after != chain_.begin() && *(after - 1) == place;
        chain_.erase(after, chain_.end());
        scanned_ = inChain ? place : place - 1;
    }

    // Removes the entry the scan from the front chooses and returns its item.
    std::int32_t TakeChosen() {
        if (chain_.empty()) {
            while (f_[front_] == kGone) ++front_;
            chain_.push_back(front_);
            scanned_ = front_;
        }
        for (std::size_t i = scanned_ + 1; i < item_.size(); ++i) {
            const std::size_t tail = chain_.back();
            if (f_[i] != kGone && f_[i] <= f_[tail] && h_[i] < h_[tail]) chain_.push_back(i);
        }
        const std::size_t chosen = chain_.back();
        chain_.pop_back();
        // What lies between the new last step and the chosen entry failed
        // against that step; what lies after it is scanned against it again.
        scanned_ = chosen;
        f_[chosen] = kGone;
        --count_;
        return item_[chosen];
    }

private:
    static constexpr std::int32_t kGone = std::numeric_limits<std::int32_t>::max();

    std::vector<std::int32_t> item_, f_, h_;  // by place; f_ is kGone once taken
    std::vector<std::size_t> chain_;         // the scan's steps from the front, in place order
    std::size_t front_ = 0;                  // no entry before it is left
    std::size_t scanned_ = 0;                // places up to here failed against the chain's last step
    std::size_t count_ = 0;
};

}  // namespace

void AStarPath::Awake() { grid = GetComponent<AStarGrid>(); }

void AStarPath::Start() {
    _transform = &gameObject();
    playerController = player ? player->GetComponent<Sokoban::PlayerController>() : nullptr;
    if (!gameHud)
        if (GameObject* hud = GameObject::Find("GameHud")) gameHud = hud->GetComponent<Sokoban::GameHud>();
    // A new level's state starts so; a level whose path object starts late
    // (built by hand) still opens its keys and touches here.
    level().solvedPuzzle = false;
    level().isExiting = false;
    level().isProcessing = false;
}

LevelState& AStarPath::level() {
    if (Sokoban::GameHud* hud = gameHud.get()) return hud->level;
    return unwired_;
}

// ---- gestures -------------------------------------------------------------

void AStarPath::Update() {
    const LevelState& gates = level();
    const bool closed = gates.isPaused || gates.isEntering || gates.isExiting || gates.solvedPuzzle;
    for (const engine::Touch& touch : engine::Input::touches()) {
        const auto known = std::find(boardFingers_.begin(), boardFingers_.end(), touch.fingerId);
        const bool onBoard = known != boardFingers_.end();
        if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
            if (onBoard) boardFingers_.erase(known);
        if (closed) continue;

        switch (touch.phase) {
            case engine::TouchPhase::Began:
                // A press on the level's buttons (undo, restart, menu) is theirs.
                if (engine::EventSystem::IsPointerOverUI(touch.position)) break;
                if (!onBoard) boardFingers_.push_back(touch.fingerId);
                fingerDown = fingerUp = touch.position;
                pipeTile = nullptr;
                goalTileDistance = 0.0f;
                targetPos = GetTargetPos(touch.position);
                pushDir = Vec3::zero();
                break;
            case engine::TouchPhase::Moved:
                if (!onBoard) break;
                fingerDown = touch.position;
                if (!pipeTile) {
                    pipeTile = GetPipeTile();
                    // The swipe counts from where the finger first lay on the piece.
                    if (pipeTile) fingerUp = touch.position;
                }
                CheckInput();
                break;
            case engine::TouchPhase::Ended:
                if (!onBoard) break;
                fingerDown = touch.position;
                if (!pipeTile && targetPos == PlayerPos())
                    StartSequence(TapOnPlayer());
                else
                    StartWalk();
                break;
            default: break;
        }
    }
}

float AStarPath::verticalMove() const { return std::fabs(fingerDown.y - fingerUp.y); }

float AStarPath::horizontalMove() const { return std::fabs(fingerDown.x - fingerUp.x); }

namespace {

// Where the main camera's ray through a screen point meets the board plane z = 0.
bool BoardPoint(Vec2 screenPoint, Vec3& hit) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay(screenPoint);
    if (std::fabs(ray.direction.z) < 1e-6f) return false;
    const float distance = -ray.origin.z / ray.direction.z;
    if (!(distance >= 0.0f)) return false;
    hit = ray.GetPoint(distance);
    return true;
}

// Beyond any walk grid: a tap there walks nowhere and a swipe there previews nothing.
const Vec3 kNoCell(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0.0f);

Vec3 CellOf(Vec3 p) { return {engine::Mathf::RoundHalfEven(p.x), engine::Mathf::RoundHalfEven(p.y), 0.0f}; }

}  // namespace

Vec3 AStarPath::GetTargetPos(Vec2 touchPos) const {
    Vec3 hit;
    // A point that is not on the board plane is no cell at all, not the middle one.
    if (!BoardPoint(touchPos, hit)) return kNoCell;
    return CellOf(hit);
}

GameObject* AStarPath::GetPipeTile() const {
    Vec3 hit;
    if (!BoardPoint(fingerDown, hit)) return nullptr;
    // Only movable pieces resting on the play plane can be grabbed.
    for (engine::Collider* c : engine::Physics::OverlapSphere(CellOf(hit), kCellProbeRadius)) {
        GameObject& cell = c->gameObject();
        if (cell.CompareTag(Tag::Tile) && HasTag(ParentOf(cell), Tag::Crate)) return &cell;
    }
    return nullptr;
}

void AStarPath::CheckInput() {
    const float h = horizontalMove();
    const float v = verticalMove();
    const Vec3 under = GetTargetPos(fingerDown);
    // A finger off the board plane says nothing about the gesture.
    if (!std::isfinite(under.x)) return;
    targetPos = under;
    GameObject* tile = pipeTile.get();
    if (!tile) {
        DrawPath();
        return;
    }
    const Vec3 t = tile->transform().position();
    if (v > h && v > swipeThreshold) {
        goalTileDistance = std::max(engine::Mathf::RoundHalfEven(std::fabs(t.y - targetPos.y)), 1.0f);
        const float travel = fingerDown.y - fingerUp.y;
        if (travel > 0) {
            targetPos = GetPushingTilePos(Vec3::down());
            pushDir = Vec3::up();
        } else if (travel < 0) {
            targetPos = GetPushingTilePos(Vec3::up());
            pushDir = Vec3::down();
        }
        DrawPath();
    } else if (h > v && h > swipeThreshold) {
        goalTileDistance = std::max(engine::Mathf::RoundHalfEven(std::fabs(t.x - targetPos.x)), 1.0f);
        const float travel = fingerDown.x - fingerUp.x;
        if (travel > 0) {
            targetPos = GetPushingTilePos(Vec3::left());
            pushDir = Vec3::right();
        } else if (travel < 0) {
            targetPos = GetPushingTilePos(Vec3::right());
            pushDir = Vec3::left();
        }
        DrawPath();
    } else {
        // No swipe yet: show the walk to the nearest free side of the piece.
        targetPos = GetAdjacentPos(t);
        if (!(targetPos == t)) DrawPath();
    }
}

Vec3 AStarPath::GetPushingTilePos(Vec3 offsetPos) {
    GameObject* tile = pipeTile.get();
    if (!tile) return targetPos;
    const Vec3 t = tile->transform().position();
    if (IsPosClear(t + offsetPos)) return t + offsetPos;
    // Behind another cell of the same piece, if that side is free.
    if (const Transform* root = tile->transform().parent()) {
        for (const Transform* child : root->children()) {
            if (!child->gameObject().CompareTag(Tag::Tile)) continue;
            const Vec3 at = child->position();
            if (at.z > kRaised && IsPosClear(at + offsetPos)) return at + offsetPos;
        }
    }
    return t + offsetPos;
}

bool AStarPath::IsPosClear(Vec3 pos) {
    for (engine::Collider* c : engine::Physics::OverlapSphere(pos, kCellProbeRadius)) {
        const GameObject& cell = c->gameObject();
        if (cell.CompareTag(Tag::Tile) || IsFixedSolid(cell)) return false;
    }
    return true;
}

Vec3 AStarPath::GetAdjacentPos(Vec3 p) {
    std::vector<Vec3> candidates{p + Vec3::down(), p + Vec3::up(), p + Vec3::left(), p + Vec3::right()};
    const Vec3 from = PlayerPos();
    std::stable_sort(candidates.begin(), candidates.end(), [from](Vec3 a, Vec3 b) {
        return Vec3::Distance(a, from) < Vec3::Distance(b, from);
    });
    AStarGrid* g = grid.get();
    if (!g) return p;
    for (const Vec3 candidate : candidates) {
        if (!g->IsWalkable(candidate)) continue;
        FindPath(from, candidate, true);
        if (!g->finalPath.empty()) return candidate;
    }
    return p;
}

bool AStarPath::Roughly(Vec3 one, Vec3 two) {
    return std::fabs(one.x - two.x) < kOnLine && std::fabs(one.y - two.y) < kOnLine;
}

engine::Sequence AStarPath::TapOnPlayer() {
    if (tappedOnPlayer) co_return;
    tappedOnPlayer = true;
    // A second step started over a running one would move the player twice.
    if (!playerController || playerController->isMoving || WalkRunning()) {
        tappedOnPlayer = false;
        co_return;
    }
    const Vec3 startPos = playerController->transform().position();
    if (!AnyTagged(startPos, Tag::SwitchRotator)) {
        tappedOnPlayer = false;
        co_return;
    }
    const Vec3 target = GetAdjacentPos(startPos);
    const PlayerController::StepTicket ticket = playerController->TakeSteps(PlayerController::StepOwner::SwitchRefire);
    const PlayerController::StepLease lease(playerController.get(), ticket);
    // Off and back on; with no free neighbour there is no step to take. A
    // walk, the keys or an undo taking the player over ends it.
    for (int i = 0; i < 2; ++i) {
        PlayerController* pc = playerController.get();
        if (!pc || !pc->OwnsSteps(ticket)) break;
        const Vec3 to = i == 0 ? target : startPos;
        const Vec3 at = pc->transform().position();
        const float dx = to.x - at.x;
        const float dy = to.y - at.y;
        if (!PlayerController::IsOneCell(Vec2(dx, dy))) break;
        pc->FaceDir(dy < 0, dy > 0, dx > 0);
        if (!pc->StartStep(ticket, Vec2(dx, dy))) break;
        while (PlayerMoving()) co_await engine::NextFrame();
    }
    tappedOnPlayer = false;
}

// ---- search ---------------------------------------------------------------

void AStarPath::FindPath(Vec3 a_startPos, Vec3 a_targetPos, bool avoidSwitches) {
    if (PlayerMoving()) {
        interrupted = true;
        return;
    }
    AStarGrid* g = grid.get();
    if (!g) return;
    g->CreateGrid();
    g->finalPath.clear();

    const NodePtr startNode = g->NodeFromWorldPosition(a_startPos);
    const NodePtr targetNode = g->NodeFromWorldPosition(a_targetPos);
    if (!startNode || !targetNode || !targetNode->isWall) return;

    // Costs, parents and lists are kept in flat arrays by node index; the
    // nodes get their costs and parents back when the search ends.
    const std::vector<AStarNode*>& nodes = g->nodes();
    const std::int32_t rows = g->gridSizeY;
    auto indexOf = [rows](const AStarNode& n) { return n.gridX * rows + n.gridY; };
    thread_local std::vector<std::int32_t> gCost, hCost, parent, place, touched;
    thread_local std::vector<char> state;  // 0 untouched, 1 open, 2 closed
    thread_local OpenList open;
    gCost.assign(nodes.size(), 0);
    hCost.assign(nodes.size(), 0);
    parent.assign(nodes.size(), -1);
    place.assign(nodes.size(), OpenList::kNone);
    state.assign(nodes.size(), 0);
    open.Clear();
    touched.clear();
    const std::int32_t start = indexOf(*startNode), target = indexOf(*targetNode);
    const AStarNode& targetRef = *targetNode;
    place[static_cast<std::size_t>(start)] = open.Push(start, 0, 0);
    state[static_cast<std::size_t>(start)] = 1;
    touched.push_back(start);
    const std::int32_t columns = g->gridSizeX;
    bool switchSkipped = false;
    bool reached = false;
    while (!open.empty()) {
        const std::int32_t current = open.TakeChosen();
        state[static_cast<std::size_t>(current)] = 2;

        // Once the target is reached its path cannot change (every node on it
        // is closed), so the rest of the area need not be expanded.
        if (current == target) {
            reached = true;
            break;
        }

        const std::int32_t cx = current / rows, cy = current % rows;
        const std::int32_t offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& offset : offsets) {
            const std::int32_t x = cx + offset[0], y = cy + offset[1];
            if (x < 0 || x >= columns || y < 0 || y >= rows) continue;
            const std::int32_t n = x * rows + y;
            const auto k = static_cast<std::size_t>(n);
            const AStarNode& node = *nodes[k];
            if (!node.isWall || state[k] == 2) continue;
            if (avoidSwitches && n != target && node.isSwitch) {
                switchSkipped = true;
                continue;
            }
            const std::int32_t cost = gCost[static_cast<std::size_t>(current)] + 1;
            const bool inOpen = state[k] == 1;
            if (cost < gCost[k] || !inOpen) {
                gCost[k] = cost;
                hCost[k] = GetManhattanDistance(node, targetRef);
                parent[k] = current;
                if (inOpen) {
                    open.Lower(place[k], gCost[k] + hCost[k]);
                } else {
                    if (state[k] == 0) touched.push_back(n);
                    state[k] = 1;
                    place[k] = open.Push(n, gCost[k] + hCost[k], hCost[k]);
                }
            }
        }
    }
    for (const std::int32_t n : touched) {
        AStarNode& node = *nodes[static_cast<std::size_t>(n)];
        node.gCost = gCost[static_cast<std::size_t>(n)];
        node.hCost = hCost[static_cast<std::size_t>(n)];
        const std::int32_t p = parent[static_cast<std::size_t>(n)];
        if (p >= 0) node.parentNode = g->nodeArray[static_cast<std::size_t>(p / rows)][static_cast<std::size_t>(p % rows)];
    }
    if (reached) GetFinalPath(startNode, targetNode);

    if (g->finalPath.empty() && avoidSwitches && switchSkipped) {
        const bool won = playerController && playerController->youDidIt;
        if (won && engine::Scenes::ActiveName() == kNoSwitchWalkOutScene) return;
        FindPath(a_startPos, a_targetPos, false);
    }
}

void AStarPath::GetFinalPath(const NodePtr& startNode, const NodePtr& targetNode) {
    AStarGrid* g = grid.get();
    if (!g) return;
    std::vector<NodePtr> path;
    NodePtr current = targetNode;
    while (current && current != startNode) {
        path.push_back(current);
        current = current->parentNode.lock();
    }
    // A chain that never reaches the start is no walk.
    if (!current) path.clear();
    std::reverse(path.begin(), path.end());
    g->finalPath = std::move(path);
}

std::int32_t AStarPath::GetManhattanDistance(const AStarNode& nodeA, const AStarNode& nodeB) {
    return std::abs(nodeA.gridX - nodeB.gridX) + std::abs(nodeA.gridY - nodeB.gridY);
}

// ---- walking --------------------------------------------------------------

void AStarPath::DrawPath() {
    if (PlayerMoving()) {
        interrupted = true;
        return;
    }
    AStarGrid* g = grid.get();
    if (!g || OutsideGrid(targetPos)) return;
    const Vec3 from = PlayerPos();
    FindPath(from, targetPos, true);
    EraseFootprints();
    if (g->finalPath.empty() && !Roughly(targetPos, from)) {
        level().isExiting = false;
        return;
    }
    for (const NodePtr& node : g->finalPath) PlaceMarker(footstepPrefab, node->nodePos, 0.0f);

    const GameObject* tile = pipeTile.get();
    if (!tile || pushDir == Vec3::zero()) return;
    const float angle = PushAngle(pushDir);
    Vec3 pos = tile->transform().position() + pushDir;
    for (int k = 1; static_cast<float>(k) <= goalTileDistance; ++k) {
        // A piece against a wall shows no push at all.
        if (k == 1 && (AnyTagged(pos, Tag::Wall) || AnyTagged(pos, Tag::WallPipe))) break;
        const Vec3 next = pos + pushDir;
        const bool blocked = PushBlocked(next, pushDir);
        const bool last = static_cast<float>(k + 1) > goalTileDistance;
        PlaceMarker(last || blocked ? pushstepPrefab : linestepPrefab, pos, angle);
        if (blocked) break;
        pos = next;
    }
}

engine::Sequence AStarPath::ProcessInput() {
    level().isProcessing = true;
    // A target off the board asks for no walk, so it takes over nothing.
    if (OutsideGrid(targetPos)) co_return;

    PlayerController* walker = playerController.get();
    if (!walker) co_return;

    const std::uint64_t walk = ++walkCount_;
    // A newer walk has taken over: it owns the markers, the path and the
    // flags from here, so this one leaves without touching them.
    auto superseded = [this, walk] { return walk != walkCount_; };
    const PlayerController::StepTicket ticket =
        walker->TakeSteps(level().isExiting ? PlayerController::StepOwner::ExitWalk : PlayerController::StepOwner::Walk);
    const PlayerController::StepLease lease(walker, ticket);
    // The keys, an undo or a restart took the player: the walk and its plan go.
    auto lost = [this, ticket] {
        const PlayerController* pc = playerController.get();
        return !pc || !pc->OwnsSteps(ticket);
    };
    auto abandon = [this] {
        // An exit walk the player cannot take (crushed as the winning turn
        // landed) is over: undo, restart and the menu open again.
        level().isExiting = false;
        EraseFootprints();
        if (AStarGrid* g = grid.get()) g->finalPath.clear();
        level().isProcessing = false;
    };
    // Whether someone else drives the player now; a walk that lost it to
    // anything but a newer walk takes its plan with it.
    auto takenOver = [&superseded, &lost, &abandon] {
        if (superseded()) return true;
        if (!lost()) return false;
        abandon();
        return true;
    };

    interrupted = true;
    while (PlayerMoving() && !lost()) co_await engine::EndOfFrame();
    if (takenOver()) co_return;
    interrupted = false;
    DrawPath();
    if (!(pushDir == Vec3::zero())) swipedPipe.Invoke();

    AStarGrid* g = grid.get();
    if (!g || (g->finalPath.empty() && !Roughly(targetPos, PlayerPos()))) {
        StartSequence(CantWalkAnim());
        EraseFootprints();
        co_return;
    }

    // The walk keeps its own copy: a preview drawn between steps replaces the grid's path.
    std::vector<Vec3> steps;
    steps.reserve(g->finalPath.size());
    for (const NodePtr& node : g->finalPath) steps.push_back(node->nodePos);

    bool retrace = false;
    for (const Vec3 node : steps) {
        PlayerController* pc = playerController.get();
        if (!pc) co_return;
        const Vec3 at = pc->transform().position();
        const float dx = node.x - at.x;
        const float dy = node.y - at.y;
        // The plan no longer starts where the player stands: it is no walk.
        if (!PlayerController::IsOneCell(Vec2(dx, dy))) {
            abandon();
            co_return;
        }
        pc->FaceDir(dy < 0, dy > 0, dx > 0);
        if (!pc->StartStep(ticket, Vec2(dx, dy))) {
            abandon();
            co_return;
        }
        while (PlayerMoving() && !lost()) co_await engine::NextFrame();
        if (takenOver()) co_return;

        // A switch has turned the board under the plan: plan again from here.
        if (level().onSwitch) {
            level().onSwitch = false;
            interrupted = true;
            retrace = true;
        }
        if (level().isExiting && !(playerController && playerController->youDidIt)) {
            interrupted = true;
            level().isExiting = false;
        }
        EraseFirstFootprint();
        if (interrupted) break;
    }

    if (!interrupted && !(pushDir == Vec3::zero())) {
        for (int i = 0; static_cast<float>(i) < goalTileDistance && !level().isExiting; ++i) {
            PlayerController* pc = playerController.get();
            if (!pc) co_return;
            pc->GetInput(pushDir.x, pushDir.y, ticket);
            co_await engine::EndOfFrame();
            if (takenOver()) co_return;
            // The board refused the push: the rest are dropped.
            if (!playerController || playerController->notActuallyMoving) break;
            EraseFirstFootprint();
            while (PlayerMoving() && !lost()) co_await engine::NextFrame();
            if (takenOver()) co_return;
        }
    }

    EraseFootprints();
    if (AStarGrid* done = grid.get()) done->finalPath.clear();
    if (retrace)
        StartWalk();
    else
        level().isProcessing = false;
}

void AStarPath::ExitIt() {
    // The walk-in keeps the player; the level asks again once it is over.
    if (level().isEntering) return;
    GameObject* exit = GameObject::Find("Exit");
    if (!exit) return;
    targetPos = exit->transform().position();
    pipeTile = nullptr;
    level().isExiting = true;
    DrawPath();
    StartWalk();
}

engine::Sequence AStarPath::CantWalkAnim() {
    if (Sokoban::GameHud* hud = gameHud.get()) hud->isAnimating = true;
    if (playerController && playerController->anim) playerController->anim->SetBool("cantwalk", true);
    co_await engine::Seconds(kCantWalkSeconds);
    if (playerController && playerController->anim) {
        engine::Animator* anim = playerController->anim.get();
        anim->SetBool("cantwalk", false);
        anim->SetBool("up", false);
        anim->SetBool("down", true);
    }
    if (Sokoban::GameHud* hud = gameHud.get()) hud->isAnimating = false;
}

void AStarPath::EraseFootprints() {
    for (Transform* child : gameObject().transform().children()) GameObject::Destroy(&child->gameObject());
}

void AStarPath::EraseFirstFootprint() {
    // Markers already on their way out (they go at the end of the frame) are not the first any more.
    for (Transform* child : gameObject().transform().children()) {
        if (child->gameObject().pendingDestroy()) continue;
        GameObject::Destroy(&child->gameObject());
        return;
    }
}

bool AStarPath::IsWalking() const { return tappedOnPlayer || WalkRunning(); }

// ---- helpers --------------------------------------------------------------

Vec3 AStarPath::PlayerPos() const {
    if (const GameObject* p = player.get()) return p->transform().position();
    if (playerController) return playerController->transform().position();
    return Vec3::zero();
}

bool AStarPath::PlayerMoving() const { return playerController && playerController->isMoving; }

bool AStarPath::WalkRunning() const {
    return std::any_of(walks_.begin(), walks_.end(), [](const engine::SequenceHandle& h) { return h.running(); });
}

void AStarPath::StartWalk() {
    walks_.erase(std::remove_if(walks_.begin(), walks_.end(),
                                [](const engine::SequenceHandle& h) { return !h.running(); }),
                 walks_.end());
    walks_.push_back(StartSequence(ProcessInput()));
}

bool AStarPath::OutsideGrid(Vec3 pos) const {
    const AStarGrid* g = grid.get();
    if (!g) return true;
    return std::fabs(pos.x) > g->gridWorldSize.x * 0.5f || std::fabs(pos.y) > g->gridWorldSize.y * 0.5f;
}

void AStarPath::ShowPlan(const std::vector<Vec3>& cells, Vec3 pushAt, Vec3 pushDir) {
    EraseFootprints();
    for (const Vec3 cell : cells) PlaceMarker(footstepPrefab, cell, 0.0f);
    if (pushDir != Vec3::zero()) PlaceMarker(pushstepPrefab, pushAt, PushAngle(pushDir));
}

void AStarPath::PlaceMarker(const engine::Ref<GameObject>& prefab, Vec3 at, float angle) {
    const GameObject* original = prefab.get();
    if (!original) return;
    GameObject* marker = GameObject::Instantiate(*original, &gameObject().transform());
    marker->transform().SetPosition(at);
    marker->transform().SetRotation(engine::Quat::Euler(Vec3(0.0f, 0.0f, angle)));
    // Templates are kept hidden.
    marker->SetActive(true);
}
