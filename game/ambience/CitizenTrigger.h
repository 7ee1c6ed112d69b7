#pragma once
// The island's talking citizens. For now it holds only what crosses scenes:
// whether the first-visit conversation has been shown in this run.
#include "engine/scene/Component.h"

class CitizenTrigger : public engine::Component {
public:
    // Cleared by deleting the save, so a new game hears the introduction again.
    static thread_local bool sawIntro;
};
