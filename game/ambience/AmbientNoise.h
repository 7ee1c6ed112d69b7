#pragma once
// The background sound bed (waves, wind). The first one made keeps playing
// for the whole run; copies that come with later scenes remove themselves.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class AmbientNoise : public engine::Component {
public:
    static thread_local engine::Ref<AmbientNoise> ambientNoise;

    void Awake() override;
};
