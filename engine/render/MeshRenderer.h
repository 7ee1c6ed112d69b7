#pragma once
// Draws a mesh with its material (the mesh is held here; there is no
// separate mesh-filter component).
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;

    Bounds localBounds() const override;
};

}  // namespace engine
