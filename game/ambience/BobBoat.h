#pragma once
// A boat that rides the swell while it is on screen.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Renderer;
}

class BobBoat : public engine::Component {
public:
    engine::Ref<engine::Renderer> boatMesh;
    float heightScale = 0.5f;

    void Update() override;
};
