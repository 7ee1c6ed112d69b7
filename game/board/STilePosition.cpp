#include "game/board/STilePosition.h"

#include "engine/scene/Transform.h"

void STilePosition::Awake() {
    initialPosition = transform().localPosition();
}
