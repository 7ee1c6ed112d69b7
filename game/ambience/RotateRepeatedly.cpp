#include "game/ambience/RotateRepeatedly.h"

#include "engine/scene/Transform.h"

void RotateRepeatedly::Start() { StartSequence(Spin()); }

engine::Sequence RotateRepeatedly::Spin() {
    for (;;) {
        co_await engine::Seconds(kPeriod);
        transform().Rotate(engine::Vec3(0, 0, 90));
    }
}
