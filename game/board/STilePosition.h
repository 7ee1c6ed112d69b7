#pragma once
// The history of one cell of a piece whose cells move relative to the piece
// (S shapes and tracked pieces): the cell's own local positions.
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

class STilePosition : public engine::Component {
public:
    std::vector<engine::Vec3> undoPositions;
    engine::Vec3 initialPosition;

    void Awake() override;
};
