#pragma once
// Turns a loaded puzzle file into its scene, placing what a scene author
// would: the level controller, the player, the exit, the camera with its
// fader, walls, floor, holes, blocks and every pipe piece, centred on the
// world origin. Every configuration field is set before the components wake,
// so Build runs inside a scene build (World::BeginBuild/EndBuild).
#include <memory>
#include <string>
#include <vector>

#include "game/content/LevelFile.h"

class BoardBuilder {
public:
    BoardBuilder() = delete;

    // Object layers of the board.
    static constexpr int kBoardLayer = 0;    // piece cells, walls, blocks
    static constexpr int kWatchLayer = 2;    // the exit's trigger
    static constexpr int kPlayerLayer = 8;
    static constexpr int kHoleLayer = 9;     // hole markers (and switch plates)
    static constexpr float kCellCollider = 0.9f;
    static constexpr float kPlayerCollider = 0.8f;
    // The touch navigation's marker templates; their copies keep the name
    // with "(Clone)" added.
    static constexpr const char* kFootprintName = "Footprint";
    static constexpr const char* kLineMarkerName = "LineMarker";
    static constexpr const char* kPushMarkerName = "PushMarker";

    // The first puzzle of the game opens with the key and touch legend shown.
    static void Build(const LevelFile::Data& level, bool firstPuzzle = false);

    // Registers one scene per puzzle listed in contentDir/levels/index.json,
    // under the puzzle's name, in list order. Files that are refused are left
    // out; their messages are returned.
    static std::vector<std::string> RegisterPuzzleScenes(const std::string& contentDir);
    // The paths of the puzzle files contentDir/levels/index.json lists, in
    // its order; entries that are not plain file names are left out and
    // named in `problems`, as is an index that cannot be read.
    static std::vector<std::string> ShippedPuzzleFiles(const std::string& contentDir,
                                                       std::vector<std::string>* problems = nullptr);
    // The file in contentDir/levels/index.json's list whose puzzle is named
    // `name`, or "" when none is.
    static std::string PuzzleFileNamed(const std::string& contentDir, const std::string& name);
    // The same for one file; returns the refusal message, or "" when registered.
    // A name already in use is refused, unless `replace` asks for the file to
    // take that scene's place (a puzzle file opened by hand over a shipped one).
    static std::string RegisterPuzzleScene(const std::string& path, std::string* sceneName = nullptr,
                                           bool replace = false, bool firstPuzzle = false);

    // The puzzle a scene registered here builds, or null for any other scene.
    static std::shared_ptr<const LevelFile::Data> PuzzleOfScene(const std::string& sceneName);

    // A level piece's object name: by the cell its root stands on when the
    // level loads ("piece-3-2", "start-1-1", "end-5-1", "-LEVEL" added off
    // the play plane).
    static std::string PieceName(const std::string& kind, const LevelFile::Cell& cell);
};
