#pragma once
// One piece riding a switch plate through a turn: where its root stood before
// and after the lift, its rotations before and after a quarter turn, whether
// the turn is blocked (and how far the piece gets before it swings back), and
// how far its root was moved to lie on the plate's turning line.
#include <cstdint>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

class WaterController;

class Passenger {
public:
    engine::Ref<engine::GameObject> GO;
    engine::Vec3 startPos;
    engine::Vec3 endPos;
    engine::Quat fromRotation = engine::Quat::identity();
    engine::Quat toRotation = engine::Quat::identity();
    bool canRotate = true;
    // Share of the turn a blocked rider makes before it swings back.
    float rotatePercent = 0.0f;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    engine::Ref<WaterController> water;
};
