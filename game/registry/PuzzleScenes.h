#pragma once
// The puzzles as scenes: each file listed in content/levels/index.json is
// registered under its puzzle's name, in list order, and built by the board
// builder when loaded.
#include <memory>
#include <string>
#include <vector>

#include "game/content/LevelFile.h"
#include "game/content/LevelIndex.h"

namespace PuzzleScenes {

// Registers one scene per puzzle listed in contentDir/levels/index.json,
// under the puzzle's name, in list order. Files that are refused are left
// out; their messages are returned.
std::vector<std::string> RegisterListed(const std::string& contentDir);
// The same for one file; returns the refusal message, or "" when registered.
// A name already in use is refused, unless `replace` asks for the file to
// take that scene's place (a puzzle file opened by hand over a shipped one).
std::string Register(const std::string& path, std::string* sceneName = nullptr, bool replace = false,
                     bool firstPuzzle = false);
// The same for a file already read from `path` (named in the message).
std::string Register(const std::string& path, std::shared_ptr<const LevelFile::Data> data,
                     std::string* sceneName = nullptr, bool replace = false, bool firstPuzzle = false);
// The puzzle a scene registered here builds, or null for any other scene.
std::shared_ptr<const LevelFile::Data> PuzzleOf(const std::string& sceneName);
// The listed files and their names are the level index's.
using LevelIndex::FileNamed;
using LevelIndex::ListedFiles;

}  // namespace PuzzleScenes
