#pragma once
// Frame time of the current world.
#include <cstdint>

namespace engine {

namespace Time {

// min(frame time, 1/3 s) * timeScale.
float deltaTime();
float unscaledDeltaTime();
double time();
double timeSinceLevelLoad();
float timeScale();
void SetTimeScale(float scale);
uint64_t frameCount();

inline constexpr float kMaxDeltaTime = 1.0f / 3.0f;

}  // namespace Time

}  // namespace engine
