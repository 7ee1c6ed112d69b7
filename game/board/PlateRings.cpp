#include "game/board/PlateRings.h"

#include "engine/render/SpriteRenderer.h"
#include "game/switches/SwitchRotator.h"

void PlateRings::Update() {
    for (const Ring& ring : rings) {
        engine::SpriteRenderer* picture = ring.ring.get();
        const SwitchRotator* plate = ring.plate.get();
        if (picture && plate) picture->color = plate->isRotating ? kTurning : ring.colour;
    }
}
