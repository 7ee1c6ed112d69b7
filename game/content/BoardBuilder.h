#pragma once
// Turns a loaded puzzle file into its scene, placing what a scene author
// would: the level controller, the player, the exit, the camera with its
// fader, walls, floor, holes, blocks and every pipe piece, centred on the
// world origin. Every configuration field is set before the components wake,
// so Build runs inside a scene build (World::BeginBuild/EndBuild). The
// puzzles' scenes are registered in PuzzleScenes.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/content/LevelFile.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class BoardBuilder {
public:
    BoardBuilder() = delete;

    // Tags, layers and collider sizes are the board's own (game/board/Board.h).
    // The touch navigation's marker templates; their copies keep the name
    // with "(Clone)" added.
    static constexpr const char* kFootprintName = "Footprint";
    static constexpr const char* kLineMarkerName = "LineMarker";
    static constexpr const char* kPushMarkerName = "PushMarker";

    // What the hint button does is fitted from above: the hints play boards
    // of their own to find a hint, so the board cannot name them. Without a
    // fitter the button is there and does nothing (a solver's boards).
    using HintFitter = std::function<void(engine::Button& hintButton, engine::GameObject& undoButton,
                                          std::shared_ptr<const LevelFile::Data> level)>;
    // The first puzzle of the game opens with the legend shown.
    static void Build(const LevelFile::Data& level, bool firstPuzzle = false, const HintFitter& fitHint = {});

    // The legend's lines in English (each one a text of the language
    // tables): the goal, then how to walk, push and undo with the keys and
    // a pointer, or on a touch screen with the fingers alone.
    static std::span<const char* const> LegendLines(bool touchScreen);

    // A level piece's object name: by the cell its root stands on when the
    // level loads ("piece-3-2", "start-1-1", "end-5-1", "-LEVEL" added off
    // the play plane).
    static std::string PieceName(const std::string& kind, const LevelFile::Cell& cell);
};
