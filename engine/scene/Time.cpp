#include "engine/scene/Time.h"

#include "engine/scene/World.h"

namespace engine {

float Time::deltaTime() { return World::Current().deltaTime(); }
float Time::unscaledDeltaTime() { return World::Current().unscaledDeltaTime(); }
double Time::time() { return World::Current().time(); }
double Time::timeSinceLevelLoad() { return World::Current().timeSinceLevelLoad(); }
float Time::timeScale() { return World::Current().timeScale; }
void Time::SetTimeScale(float scale) { World::Current().timeScale = scale < 0 ? 0 : scale; }
uint64_t Time::frameCount() { return World::Current().frameCount(); }

}  // namespace engine
