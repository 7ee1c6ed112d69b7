#pragma once
// Frame time of the current world.
#include <cstdint>

namespace engine {

class Time {
public:
    // min(frame time, 1/3 s) * timeScale.
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double timeSinceLevelLoad();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();

    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
};

}  // namespace engine
