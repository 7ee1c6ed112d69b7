#pragma once
// Touch navigation of a level. So far it holds the shared gates that the
// level, the player and the buttons read (touches and moves are refused while
// the menu is open, the player walks in or out, or the puzzle is won) and the
// first-frame wiring that re-opens those gates for every new level.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace Sokoban {
class GameHud;
class PlayerController;
}  // namespace Sokoban

class AStarPath : public engine::Component {
public:
    engine::Ref<engine::GameObject> _transform;
    engine::Ref<engine::GameObject> player;
    engine::Ref<Sokoban::GameHud> gameHud;
    engine::Ref<Sokoban::PlayerController> playerController;

    static thread_local bool isPaused;
    static thread_local bool solvedPuzzle;
    static thread_local bool isProcessing;
    static thread_local bool isExiting;
    // A level starts with the walk-in, so touches wait for it.
    static thread_local bool isEntering;

    // A won level leaves solvedPuzzle set for the scene change; the next
    // level's path object clears it here, or keys would stay refused.
    void Start() override;
};
