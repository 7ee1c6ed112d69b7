#pragma once
// Keeps its object for the whole run: the first one made registers itself and
// survives scene changes; a copy that arrives with a later scene removes its
// own object.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class DDOL_singleton : public engine::Component {
public:
    static thread_local engine::Ref<DDOL_singleton> instance;

    void Awake() override;
};
