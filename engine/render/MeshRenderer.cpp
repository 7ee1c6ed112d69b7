#include "engine/render/MeshRenderer.h"

namespace engine {

Bounds MeshRenderer::localBounds() const { return mesh ? mesh->bounds() : Bounds(); }

}  // namespace engine
