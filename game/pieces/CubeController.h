#pragma once
// A movable pipe piece: plans whether a push can go through (with everything
// it pushes, carries or clings to) and animates the slide or tilt of a step.
// Its source is split by concern: CubeController.cpp (set-up, history),
// CubeControllerPlanning.cpp, CubeControllerTilt.cpp (the tilt checks),
// CubeControllerMove.cpp (the move sequence) and CubeControllerHoles.cpp.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/Transform.h"
#include "game/board/Board.h"

namespace engine {
class AudioClip;
class AudioSource;
struct Collision;
}  // namespace engine

class WaterController;
class STilePosition;

namespace Sokoban {

class GameHud;
class PlayerController;

class CubeController : public engine::Component {
public:
    // One linked piece carried down with this one while it drops into a hole.
    class FallingMagnet {
    public:
        engine::Ref<engine::GameObject> GO;
        engine::Vec3 startPosition;
        engine::Vec3 endPosition;
    };

    engine::Ref<engine::Transform> _transform;
    float moveSpeed = 0.0f;
    bool isMoving = false;
    engine::Vec3 startPosition;
    engine::Vec3 endPosition;
    float t = 0.0f;
    // Layers seen by the piece's masked probes; boards put piece cells and
    // walls on layer 0.
    int rayCastMask = Mask::Board;
    engine::Vec3 rotateDir;
    engine::Ref<engine::GameObject> axisTile;
    bool shouldMove = false;
    bool doRotation = true;
    bool rotateAtAll = true;
    bool rotateIntoHole = false;
    engine::Ref<engine::GameObject> aheadChild;
    float rotatePercent = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float offsetZ = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> jointTiles;
    engine::Ref<CubeController> cubeToCheck;
    engine::Ref<CubeController> cubeBelow;
    std::vector<engine::Ref<CubeController>> cubesPushed;
    bool pushedByPlayer = false;
    bool isFalling = false;
    std::vector<engine::Ref<engine::GameObject>> cubesChecked;
    std::vector<engine::Vec3> undoPositions;
    std::vector<engine::Vec3> undoRotations;
    engine::Vec3 initialPosition;
    engine::Vec3 initialRotation;
    std::vector<engine::Ref<STilePosition>> sTiles;
    std::vector<engine::Ref<engine::GameObject>> magnetsChecked;
    engine::Ref<PlayerController> player;
    engine::Ref<GameHud> gameHud;
    engine::Ref<WaterController> water;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> pushSound;
    std::shared_ptr<engine::AudioClip> rotateUpSound;
    std::shared_ptr<engine::AudioClip> rotateDownSound;
    std::shared_ptr<engine::AudioClip> hitMetalSound;
    std::shared_ptr<engine::AudioClip> hitHedgeSound;
    bool hitMetal = true;
    engine::Ref<engine::AudioSource> metalClangSource;
    std::int32_t totalTiles = 0;
    std::int32_t tilesInHole = 0;
    std::int32_t selfTiles = 0;
    std::int32_t selfTilesInHole = 0;
    bool isS = false;
    bool isL = false;
    bool trackTiles = false;
    // Progress of the current drop into a hole, and the linked pieces it carries down.
    float holeTime = 0.0f;
    std::vector<FallingMagnet> magnets;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // A piece dropping onto the player crushes it.
    void OnCollisionEnter(engine::Collision& collision) override;

    // The per-step reset, run on every piece before the player's step test.
    void ResetThemTings();
    // Whether the piece can move one cell along `direction` with everything it
    // pushes; on success it is in the player's cubesToMove.
    bool CanMove(engine::Vec3 direction, bool checkMagnets);
    bool CanOtherCrateMove(CubeController* hitCube, engine::Vec3 direction, float hitDistance);
    static bool AheadOfAxis(engine::Vec3 direction, engine::Vec3 childPos, engine::Vec3 axisPos);
    static bool BehindAxis(engine::Vec3 direction, engine::Vec3 childPos, engine::Vec3 axisPos);

    // Tilting shapes: picks the pushed cell `axis` as the pivot when a joint
    // sits beside it across the push and the cells ahead can tip into holes.
    void ShouldRotate(engine::GameObject* axis, engine::Vec3 dir);
    // The path of a raised cell `child` (at `rayDistance` levels) coming down
    // forward in the tip.
    void CheckDownwardPath(engine::Vec3 direction, engine::Transform* child, float rayDistance);
    // The path of a resting cell `child` rising towards the pivot.
    void CheckUpwardPath(engine::Vec3 direction, engine::Transform* child, float rayDistance = 0.0f);
    // Lowers the turn-back point for an obstacle at height colZ met by a cell
    // at height pipeZ (heights above the play plane).
    void RotatePercentage(float colZ, float pipeZ, bool colIsMetal);
    // Lends this piece's pivot to a magnet partner.
    void AssignAxis(engine::GameObject* magnet);
    // The tip paths of a magnet partner's cells, judged for this piece.
    void MagnetRotationPath(engine::Transform* magnet, engine::Vec3 direction);

    // Recounts the cells standing over hole markers.
    void CheckHoles();
    // What is known of the piece while nothing near it moves: the level
    // forgets it when a collider near the piece's cells moves, comes or goes,
    // and a piece whose cells it cannot watch that way never learns it.
    struct Known {
        bool holes = false;     // selfTilesInHole is current
        bool settled = false;   // the pose is the snapped one the level gave it
        bool unraised = false;  // unraisedCell is current
        bool unraisedCell = false;
        bool depth = false;  // rootDepth is current
        float rootDepth = 0.0f;
    } known;
    // The root's z (into the board), kept while nothing near moved.
    float RootDepth();
    // The level's gravity pass that last looked at the piece.
    std::uint64_t gravityPass = 0;
    // Every cell has a collider in the physics, so the level sees its moves.
    bool Watched() const;
    // What InHole does for a piece whose count is known to show no cell over
    // a hole, done at once; false (nothing done) when InHole must run.
    bool FinishInHoleAtOnce();
    // Some cell stands on or below the play plane (so gravity leaves the piece).
    bool HasUnraisedCell();
    // Drops the piece (with its raised linked pieces) one level into the holes
    // when nothing holds its group up; the level starts it on its own object.
    engine::Sequence InHole();
    void PreMovePhaseOne(engine::Vec2 input);
    void PreMovePhaseTwo(engine::Vec2 input);
    // The slide or tilt of one granted step; start it with StartSequence.
    engine::Sequence move(engine::Vec2 input);
    engine::Vec3 RoundPosition() const;
    engine::Vec3 RoundRotation() const;

    // History: shows entry `index` (nothing if there is none).
    void UndoRedo(int index);
    // Back to the initial pose, appended as a new entry.
    void Restart();
    // Drops `difference` entries from `index` on.
    void DeleteAltHistory(int index, int difference);
    // Appends the pose once the piece has come to rest.
    engine::Sequence addToUndoStack();
    // addToUndoStack's wait, and what it does once that is over.
    bool MustWaitToRecord() const;
    void RecordStep();

private:
    // CanMove's steps, in order.
    bool PlanMove(engine::Vec3 direction, bool checkMagnets);
    bool DroppedCellsCanSlide(engine::Vec3 direction, const std::vector<engine::Transform*>& cells,
                              engine::Vec3 rootPos) const;
    bool CellsCanPass(engine::Vec3 direction, const std::vector<engine::Transform*>& cells, bool hasAxis,
                      engine::Vec3 axis);
    void CheckTiltPartner();
    bool LinkedPiecesCanMove(engine::Vec3 direction);
    void CarryRiders(engine::Vec3 direction, const std::vector<engine::Transform*>& cells, engine::Vec3 rootPos);
    bool CellsCanSlide(engine::Vec3 direction, const std::vector<engine::Transform*>& cells) const;
    bool MayAsk(const CubeController* other) const;
    // move's steps.
    bool PlayStepSound();
    void PlaySwingBackSound(bool rotateUp);
    void GiveBackLentAxis(engine::Vec2 input);
    void SnapToGrid();
    bool StandsOnFloor() const;
    bool GroupHeldUp() const;
    // ShouldRotate's steps.
    struct TipAhead {
        float maxAhead = 0.0f;
        int ahead = 0;
        int holes = 0;
    };
    engine::GameObject* JointBeside(engine::Vec3 pivot, engine::Vec3 dir) const;
    TipAhead CellsAheadOfPivot(engine::Vec3 pivot, engine::Vec3 dir);
    // InHole's steps.
    void CountGroupOverHoles();
    float DropDepth() const;
    std::vector<bool> StartDrop(float depth);
    void StepDrop(const std::vector<bool>& carried);
    bool Frozen() const;
    // The quarter turn of a push along `input`, as a map of world vectors.
    static engine::Vec3 QuarterTurn(engine::Vec2 input, engine::Vec3 v);
    std::vector<engine::Transform*> CellObjects() const;
    std::vector<engine::GameObject*> LinkedPieces() const;
    bool IsLinked(const engine::GameObject* object) const;
    bool IsForeign(const engine::GameObject* collider, const engine::Transform* child) const;
    void CheckTiltPaths(engine::Vec3 direction, const std::vector<engine::Transform*>& cells);
    void HandAxisToMagnets(engine::Vec3 direction);

    bool planning_ = false;  // inside this piece's own CanMove
};

}  // namespace Sokoban
