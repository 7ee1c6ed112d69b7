#pragma once
// The puzzles as scenes: each file listed in content/levels/index.json is
// registered under its puzzle's name, in list order, and built by the board
// builder when loaded.
#include <memory>
#include <string>
#include <vector>

#include "game/content/LevelFile.h"

namespace PuzzleScenes {

// Registers one scene per puzzle listed in contentDir/levels/index.json,
// under the puzzle's name, in list order. Files that are refused are left
// out; their messages are returned.
std::vector<std::string> RegisterListed(const std::string& contentDir);
// The paths of the puzzle files contentDir/levels/index.json lists, in its
// order; entries that are not plain file names are left out and named in
// `problems`, as is an index that cannot be read.
std::vector<std::string> ListedFiles(const std::string& contentDir, std::vector<std::string>* problems = nullptr);
// The file in contentDir/levels/index.json's list whose puzzle is named
// `name`, or "" when none is.
std::string FileNamed(const std::string& contentDir, const std::string& name);
// The same for one file; returns the refusal message, or "" when registered.
// A name already in use is refused, unless `replace` asks for the file to
// take that scene's place (a puzzle file opened by hand over a shipped one).
std::string Register(const std::string& path, std::string* sceneName = nullptr, bool replace = false,
                     bool firstPuzzle = false);
// The puzzle a scene registered here builds, or null for any other scene.
std::shared_ptr<const LevelFile::Data> PuzzleOf(const std::string& sceneName);

}  // namespace PuzzleScenes
