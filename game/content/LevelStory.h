#pragma once
// Reads a puzzle file's teaching pictures ("tutorial") and the figures that
// stand beside its board ("citizens"); docs/LEVELS.md has the keys.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/content/LevelFile.h"

class LevelStory {
public:
    LevelStory() = delete;

    static constexpr const char* kPictures[] = {"push", "water", "undo", "walk", "held", "tip", "stop", "tee", "stack"};

    // Fills data.tutorial and data.citizens from root (the board is read
    // already); false with the problem in `error` ("tutorial.volumes[1].finger: ...").
    static bool Read(const nlohmann::json& root, LevelFile::Data& data, std::string& error);
};
