#pragma once
// An object that exists only from `levelCount` solved puzzles on. A solve
// whose unlock is still to play on this map already counts.
#include <cstdint>

#include "engine/scene/Component.h"

class EnableAtCount : public engine::Component {
public:
    std::int32_t levelCount = 0;

    void Awake() override;
};
