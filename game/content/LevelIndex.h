#pragma once
// content/levels/index.json: the puzzle files in build order. Entries are
// plain file names inside the folder; anything else is named as a problem
// and left out.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/content/LevelFile.h"

namespace LevelIndex {

// The paths of the puzzle files contentDir/levels/index.json lists, in its
// order; entries that are not plain file names are left out and named in
// `problems`, as is an index that cannot be read.
std::vector<std::string> ListedFiles(const std::string& contentDir, std::vector<std::string>* problems = nullptr);
// The file in contentDir/levels/index.json's list whose puzzle is named
// `name`, or "" when none is.
std::string FileNamed(const std::string& contentDir, const std::string& name);
// Visits the files the index lists, in its order; a problem with the index
// or an entry goes to `problems` where it arises.
void VisitListed(const std::string& contentDir, std::vector<std::string>* problems,
                 const std::function<void(const std::string& path)>& visit);
// The par of the listed puzzle named `name`, if it has one.
std::optional<int> ParOf(const std::string& contentDir, const std::string& name);

}  // namespace LevelIndex
