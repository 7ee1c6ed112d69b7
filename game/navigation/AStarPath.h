#pragma once
// Touch navigation of a level, on "GridPath" beside the walk grid. A tap on a
// cell walks the player there along the shortest path; a finger put on a
// piece and swiped walks the player round to its far side and pushes it the
// swiped number of cells; a tap on the player standing on a switch steps off
// and back on to fire it again. While the finger is down the plan is shown as
// footprints and push markers (this object's only children).
//
// It also holds the shared gates that the level, the player and the buttons
// read: touches and moves are refused while the menu is open, the player
// walks in or out, or the puzzle is won.
#include <cstdint>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UIEvent.h"
#include "game/board/LevelState.h"
#include "game/navigation/AStarGrid.h"

namespace Sokoban {
class GameHud;
class PlayerController;
}  // namespace Sokoban

// Raised when a walk that ends in a push starts.
using SwipedPipe = engine::UIEvent<>;

class AStarPath : public engine::Component {
public:
    engine::Ref<engine::GameObject> _transform;
    engine::Ref<AStarGrid> grid;
    engine::Ref<engine::GameObject> player;
    engine::Ref<Sokoban::GameHud> gameHud;
    engine::Ref<Sokoban::PlayerController> playerController;
    // The running walk stops after its current step.
    bool interrupted = false;
    // Screen pixels: the finger now, and where the current swipe is measured from.
    engine::Vec2 fingerDown;
    engine::Vec2 fingerUp;
    float swipeThreshold = 12.0f;
    engine::Vec3 targetPos;
    // One of the four board directions, or zero when the walk pushes nothing.
    engine::Vec3 pushDir;
    // Marker templates; copies become this object's children.
    engine::Ref<engine::GameObject> footstepPrefab;
    engine::Ref<engine::GameObject> pushstepPrefab;
    engine::Ref<engine::GameObject> linestepPrefab;
    // The "Tile" of a movable piece the current touch has grabbed.
    engine::Ref<engine::GameObject> pipeTile;
    // Cells the swipe pushes; at least 1 once a swipe counts.
    float goalTileDistance = 0.0f;
    bool tappedOnPlayer = false;
    SwipedPipe swipedPipe;

    // The level's gates (isPaused, solvedPuzzle, isProcessing, isExiting,
    // isEntering) are the level controller's (`gameHud`); without one the
    // path keeps its own, closed by the walk-in that never comes.
    LevelState& level();

    void Awake() override;
    void Start() override;
    // The touch loop.
    void Update() override;

    float verticalMove() const;
    float horizontalMove() const;
    // The board cell under a screen point; (0, 0, 0) when the ray misses the board plane.
    engine::Vec3 GetTargetPos(engine::Vec2 touchPos) const;
    // The grabbable tile under fingerDown, or null.
    engine::GameObject* GetPipeTile() const;
    void CheckInput();
    engine::Vec3 GetPushingTilePos(engine::Vec3 offsetPos);
    static bool IsPosClear(engine::Vec3 pos);
    engine::Vec3 GetAdjacentPos(engine::Vec3 p);
    static bool Roughly(engine::Vec3 one, engine::Vec3 two);
    engine::Sequence TapOnPlayer();

    // The result is grid->finalPath: empty when there is no walk.
    void FindPath(engine::Vec3 a_startPos, engine::Vec3 a_targetPos, bool avoidSwitches);
    void GetFinalPath(const AStarGrid::NodePtr& startNode, const AStarGrid::NodePtr& targetNode);
    static std::int32_t GetManhattanDistance(const AStarNode& nodeA, const AStarNode& nodeB);

    void DrawPath();
    engine::Sequence ProcessInput();
    // Walks the player out through the opened exit.
    void ExitIt();
    engine::Sequence CantWalkAnim();
    void EraseFootprints();
    // Draws a plan that is not a touch's: footprints on `cells`, then a push
    // marker on `pushAt` turned along `pushDir` (none when it is zero).
    void ShowPlan(const std::vector<engine::Vec3>& cells, engine::Vec3 pushAt, engine::Vec3 pushDir);
    void EraseFirstFootprint();

    // A walk or a tap on the player is under way (tools wait for it).
    bool IsWalking() const;

private:
    LevelState unwired_;
    engine::Vec3 PlayerPos() const;
    bool PlayerMoving() const;
    bool WalkRunning() const;
    void StartWalk();
    bool OutsideGrid(engine::Vec3 pos) const;
    void PlaceMarker(const engine::Ref<engine::GameObject>& prefab, engine::Vec3 at, float angle);

    // Fingers whose touch began on the board while touches were taken; the
    // rest (a press on a button, a touch begun during the walk-in) are no gesture.
    std::vector<int> boardFingers_;
    // Each walk takes a number; a newer walk takes over from an older one.
    std::uint64_t walkCount_ = 0;
    std::vector<engine::SequenceHandle> walks_;
};
