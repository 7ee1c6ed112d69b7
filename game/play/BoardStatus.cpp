/*
 * Gathers the goal, undo and exit state from the world's components; without a HUD or an exit the
 * fields read from it keep their defaults.
 */
#include "game/play/BoardStatus.h"

#include "engine/scene/World.h"
#include "game/board/ExitLevel.h"
#include "game/board/GameHud.h"
#include "game/board/WaterController.h"

BoardStatus BoardStatus::Read(const engine::World& world) {
    BoardStatus board;
    if (const auto* hud = world.FindObjectOfType<Sokoban::GameHud>()) {
        // Null entries are skipped here, whereas endCount is the HUD's own figure.
        for (const auto& end : hud->endPipes)
            if (end && end->isFlowing) ++board.endsWet;
        board.endCount = hud->endCount;
        board.undoIndex = hud->undoPositionIndex;
        board.canUndo = hud->canUndo;
    }
    if (const auto* exit = world.FindObjectOfType<ExitLevel>()) board.exitOpen = exit->IsOpen();
    board.won = Sokoban::GameHud::LevelOf(world.FindObjectOfType<Sokoban::GameHud>()).solvedPuzzle;
    return board;
}
