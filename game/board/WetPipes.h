#pragma once
// Shows water inside the pipes it reaches, so a player sees how far the
// water has got: each piece's water parts are shown while its
// WaterController is flowing and hidden while it is dry. Only a look; the
// water's rules stay with WaterController.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

class WaterController;

class WetPipes : public engine::Component {
public:
    struct Piece {
        engine::Ref<WaterController> water;
        std::vector<engine::Ref<engine::GameObject>> parts;
        bool shown = true;  // parts are made visible
    };
    std::vector<Piece> pieces;

    void Start() override;
    void Update() override;
};
