#pragma once
// Places a puzzle's teaching pictures and the citizens beside its board, as
// its file asks (docs/LEVELS.md, "tutorial" and "citizens"): finger sprites
// over the board, a trigger volume per hint cell, the undo prompt beside the
// undo button, the hint pictures and the first move's arrows on the level
// canvas. Runs inside the board's scene build, after its buttons.
#include "game/content/LevelFile.h"

namespace engine {
class GameObject;
}

class TutorialBuilder {
public:
    TutorialBuilder() = delete;

    static constexpr const char* kFingers = "TutorialFingers";
    static constexpr const char* kUndoTooltip = "UndoTooltip";
    static constexpr const char* kPictures = "Tutorial";
    static constexpr const char* kLabels = "TutorialLabels";
    // Height of the fingers and citizens above the play plane (towards the camera).
    static constexpr float kAbove = -0.8f;

    static void Build(const LevelFile::Data& level, engine::GameObject* levelCanvas, engine::GameObject* player);
};
