#pragma once
// A prop that wobbles on slow noise of its own; it holds still while the
// map's unlock animation plays.
#include <cstdint>

#include "engine/scene/Component.h"

class Perlinator : public engine::Component {
public:
    std::int32_t noise = 0;  // where on the noise this prop reads, 0..99

    void Awake() override;
    void Update() override;
};
