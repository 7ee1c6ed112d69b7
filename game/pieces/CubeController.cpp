#include "game/pieces/CubeController.h"

#include <algorithm>

#include "engine/physics/Collision.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/board/STilePosition.h"
#include "game/board/WaterController.h"

namespace Sokoban {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

// ---- set-up --------------------------------------------------------------

void CubeController::Awake() {
    _transform = &transform();
    water = GetComponent<WaterController>();
    if (!player)
        if (GameObject* go = GameObject::Find("Player")) player = go->GetComponent<PlayerController>();
    if (!gameHud)
        if (GameObject* go = GameObject::Find("GameHud")) gameHud = go->GetComponent<GameHud>();
    if (GameHud* hud = gameHud.get()) {
        pushSound = hud->pushSound;
        rotateUpSound = hud->rotateUpSound;
        rotateDownSound = hud->rotateDownSound;
        hitMetalSound = hud->hitMetalSound;
        hitHedgeSound = hud->hitHedgeSound;
        metalClangSource = hud->hitMetalSource;
    }
    if (PlayerController* p = player.get()) moveSpeed = p->moveSpeed;

    for (Transform* child : transform().children()) {
        if (child->gameObject().CompareTag(Tag::Tile)) ++totalTiles;
        if (isS || trackTiles)
            if (auto* record = child->gameObject().GetComponent<STilePosition>()) sTiles.emplace_back(record);
    }
    endPosition = initialPosition = transform().localPosition();
    initialRotation = transform().localEulerAngles();
    selfTiles = totalTiles;
}

void CubeController::Start() {
    if (GameHud* hud = gameHud.get()) audioSource = hud->movePipeSource;
    // The initial pose is history entry 0.
    Restart();
}

void CubeController::OnEnable() { ResetThemTings(); }

void CubeController::OnDisable() {
    selfTilesInHole = 0;
    known = {};
    tilesInHole = 0;
}

void CubeController::OnCollisionEnter(engine::Collision& collision) {
    if (!isFalling) return;
    GameObject* other = collision.gameObject();
    if (!HasTag(other, Tag::Player)) return;
    if (PlayerController* p = player.get()) p->Die();
}

// ---- history -------------------------------------------------------------

void CubeController::UndoRedo(int index) {
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    if (undoPositions.size() < i + 1 || undoRotations.size() < i + 1) return;
    Transform& root = transform();
    root.SetLocalPosition(undoPositions[i]);
    root.SetLocalEulerAngles(undoRotations[i]);
    if (isS || trackTiles)
        for (const auto& ref : sTiles)
            if (STilePosition* cell = ref.get(); cell && cell->undoPositions.size() > i)
                cell->transform().SetLocalPosition(cell->undoPositions[i]);
    CheckHoles();
}

void CubeController::Restart() {
    Transform& root = transform();
    root.SetLocalPosition(initialPosition);
    undoPositions.push_back(initialPosition);
    root.SetLocalEulerAngles(initialRotation);
    undoRotations.push_back(initialRotation);
    if (isS || trackTiles) {
        for (const auto& ref : sTiles) {
            STilePosition* cell = ref.get();
            if (!cell) continue;
            cell->transform().SetLocalPosition(cell->initialPosition);
            cell->undoPositions.push_back(cell->initialPosition);
        }
    }
    CheckHoles();
}

void CubeController::DeleteAltHistory(int index, int difference) {
    auto drop = [index, difference](std::vector<Vec3>& list) {
        const auto from = static_cast<std::size_t>(std::max(index, 0));
        if (from >= list.size() || difference <= 0) return;
        const std::size_t to = std::min(list.size(), from + static_cast<std::size_t>(difference));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(from), list.begin() + static_cast<std::ptrdiff_t>(to));
    };
    drop(undoPositions);
    drop(undoRotations);
    if (isS || trackTiles)
        for (const auto& ref : sTiles)
            if (STilePosition* cell = ref.get()) drop(cell->undoPositions);
}

bool CubeController::MustWaitToRecord() const { return isMoving || isFalling || (gameHud && gameHud->isAnimating); }

engine::Sequence CubeController::addToUndoStack() {
    while (MustWaitToRecord()) co_await engine::NextFrame();
    RecordStep();
}

void CubeController::RecordStep() {
    Transform& root = transform();
    undoPositions.push_back(root.localPosition());
    undoRotations.push_back(root.localEulerAngles());
    if (isS || trackTiles)
        for (const auto& ref : sTiles)
            if (STilePosition* cell = ref.get()) cell->undoPositions.push_back(cell->transform().localPosition());
}

}  // namespace Sokoban
