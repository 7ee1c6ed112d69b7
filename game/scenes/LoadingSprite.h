#pragma once
// Picks the loading screen's picture when it is first shown. The last picture
// of the list is never drawn (the draw's range ends before it), so the list
// can keep a spare at its end.
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Image;
}

class LoadingSprite : public engine::Component {
public:
    // The image on this object when not set.
    engine::Ref<engine::Image> imageComponent;
    std::vector<std::shared_ptr<engine::Sprite>> sprites;

    void Awake() override;
    void Start() override;
};
