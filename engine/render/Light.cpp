#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace engine {

void Light::Awake() { World::Current().Get<RenderSystem>().Register(this); }

}  // namespace engine
