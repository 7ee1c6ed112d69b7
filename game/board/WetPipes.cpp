#include "game/board/WetPipes.h"

#include "game/board/WaterController.h"

void WetPipes::Start() { Update(); }

void WetPipes::Update() {
    for (Piece& piece : pieces) {
        const WaterController* water = piece.water.get();
        const bool wet = water && water->isFlowing;
        if (wet == piece.shown) continue;
        piece.shown = wet;
        for (const auto& part : piece.parts)
            if (engine::GameObject* go = part.get()) go->SetActive(wet);
    }
}
