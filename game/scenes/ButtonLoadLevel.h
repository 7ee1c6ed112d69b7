#pragma once
// Kept for scene buttons that still call it; loading a level here does
// nothing (the map's level buttons load puzzles).
#include <string>

#include "engine/scene/Component.h"

class ButtonLoadLevel : public engine::Component {
public:
    void LoadLevel(const std::string& levelName);
};
