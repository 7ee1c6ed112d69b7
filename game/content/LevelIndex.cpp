/*
 * Reads the list of puzzle files in levels/index.json and answers questions from it. VisitListed
 * does the reading and checking, ListedFiles collects the paths it visits, FileNamed loads those
 * files in turn until a puzzle's name matches, and ParOf builds on FileNamed. Nothing is cached,
 * so each call reads the index from disk again.
 */
#include "game/content/LevelIndex.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/storage/FileIO.h"
#include "game/content/JsonValues.h"

namespace {

// The length test comes before compare, because size() - 5 would wrap round for a shorter name. It
// also refuses a bare ".json".
bool SafeFileName(const std::string& name) {
    return engine::FileIO::IsPlainFileName(name) && name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

}  // namespace

void LevelIndex::VisitListed(const std::string& contentDir, std::vector<std::string>* problems,
                             const std::function<void(const std::string& path)>& visit) {
    auto complain = [problems](std::string problem) {
        if (problems) problems->push_back(std::move(problem));
    };
    const std::string folder = contentDir + "/levels/";
    const auto text = engine::FileIO::ReadFile(folder + "index.json");
    if (!text) return complain("levels/index.json: cannot be read");
    // With exceptions turned off, malformed text gives a discarded value, which must be ruled out
    // before "puzzles" is looked up.
    const auto index = nlohmann::json::parse(*text, nullptr, false);
    if (index.is_discarded() || !index.is_object() || !index.contains("puzzles") || !index["puzzles"].is_array())
        return complain("levels/index.json: must be an object with a list 'puzzles' of file names");
    for (const auto& entry : index["puzzles"]) {
        // Names come from a data file: only plain file names inside the folder.
        if (!entry.is_string() || !SafeFileName(entry.get<std::string>())) {
            complain("levels/index.json: " + JsonValues::Shown(entry) + " is not a puzzle file name");
            continue;
        }
        visit(folder + entry.get<std::string>());
    }
}

std::vector<std::string> LevelIndex::ListedFiles(const std::string& contentDir, std::vector<std::string>* problems) {
    std::vector<std::string> files;
    VisitListed(contentDir, problems, [&files](const std::string& path) { files.push_back(path); });
    return files;
}

std::string LevelIndex::FileNamed(const std::string& contentDir, const std::string& name) {
    // Passes no problem list, so bad entries are skipped silently. Files that fail to load are
    // passed over, and the first match in index order wins.
    for (const std::string& path : ListedFiles(contentDir)) {
        const LevelFile::Result loaded = LevelFile::Load(path);
        if (loaded.ok() && loaded.data->name == name) return path;
    }
    return {};
}

std::optional<int> LevelIndex::ParOf(const std::string& contentDir, const std::string& name) {
    if (const std::string file = FileNamed(contentDir, name); !file.empty())
        if (const LevelFile::Result loaded = LevelFile::Load(file); loaded.ok()) return loaded.data->par;
    return std::nullopt;
}
