#pragma once
// Kept for scenes that still carry it: finds its siblings "Pipes" and
// "CameraPosition" when the game starts; nothing reads them.
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

class LevelTrigger : public engine::Component {
public:
    engine::Ref<engine::GameObject> pipesObject;
    engine::Ref<engine::GameObject> cameraPositionObject;
    std::string levelTitle;
    std::shared_ptr<engine::Sprite> levelImage;

    void Start() override;
};
