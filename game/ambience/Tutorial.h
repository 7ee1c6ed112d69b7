#pragma once
// A layer of hint pictures over a teaching puzzle. The pictures step aside
// while the player walks a tapped path, so they never hide the footprints.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Image;
}

class Tutorial : public engine::Component {
public:
    // The pictures are switched off right now.
    bool inactive = false;
    // The picture of every direct child, in child order.
    std::vector<engine::Ref<engine::Image>> images;

    void Awake() override;
    void Update() override;
};
