#include "game/content/PuzzleScenes.h"

#include <functional>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/WorldReset.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/FileIO.h"
#include "game/content/BoardBuilder.h"
#include "game/content/BootScenes.h"
#include "game/content/JsonValues.h"

namespace {

// The puzzle behind each registered puzzle scene, for the tools that read a
// running board back; scenes belong to the world, so this does too.
thread_local std::map<std::string, std::shared_ptr<const LevelFile::Data>> puzzleScenes;
engine::WorldResetHook resetPuzzleScenes([] { puzzleScenes.clear(); }, [] {
    static thread_local decltype(puzzleScenes) aside;
    std::swap(puzzleScenes, aside);
});

bool SafeFileName(const std::string& name) {
    return engine::FileIO::IsPlainFileName(name) && name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

}  // namespace

std::string PuzzleScenes::Register(const std::string& path, std::string* sceneName, bool replace,
                                              bool firstPuzzle) {
    LevelFile::Result loaded = LevelFile::Load(path);
    if (!loaded.ok()) return loaded.error;
    auto data = std::make_shared<const LevelFile::Data>(std::move(*loaded.data));
    const auto slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // A puzzle opened by hand may take a shipped one's place, never that of
    // the boot scene, a map or another scene of the game's own.
    if (BootScenes::IsOwnScene(data->name)) return file + ": name: '" + data->name + "' is one of the game's own scenes";
    if (!replace && engine::Scenes::Exists(data->name))
        return file + ": name: the scene '" + data->name + "' already exists";
    engine::Scenes::Register(data->name, [data, firstPuzzle] { BoardBuilder::Build(*data, firstPuzzle); });
    puzzleScenes[data->name] = data;
    if (sceneName) *sceneName = data->name;
    return {};
}

std::shared_ptr<const LevelFile::Data> PuzzleScenes::PuzzleOf(const std::string& sceneName) {
    const auto found = puzzleScenes.find(sceneName);
    return found == puzzleScenes.end() ? nullptr : found->second;
}

namespace {

// Visits the files index.json lists, in its order; a problem with the index
// or an entry goes to `problems` where it arises.
void VisitListed(const std::string& contentDir, std::vector<std::string>* problems,
                         const std::function<void(const std::string& path)>& visit) {
    auto complain = [problems](std::string problem) {
        if (problems) problems->push_back(std::move(problem));
    };
    const std::string folder = contentDir + "/levels/";
    const auto text = engine::FileIO::ReadFile(folder + "index.json");
    if (!text) return complain("levels/index.json: cannot be read");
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

}  // namespace

std::vector<std::string> PuzzleScenes::ListedFiles(const std::string& contentDir, std::vector<std::string>* problems) {
    std::vector<std::string> files;
    VisitListed(contentDir, problems, [&files](const std::string& path) { files.push_back(path); });
    return files;
}

std::string PuzzleScenes::FileNamed(const std::string& contentDir, const std::string& name) {
    for (const std::string& path : ListedFiles(contentDir)) {
        const LevelFile::Result loaded = LevelFile::Load(path);
        if (loaded.ok() && loaded.data->name == name) return path;
    }
    return {};
}

std::vector<std::string> PuzzleScenes::RegisterListed(const std::string& contentDir) {
    std::vector<std::string> problems;
    bool first = true;
    VisitListed(contentDir, &problems, [&problems, &first](const std::string& path) {
        // The game's first puzzle greets a new player with the legend.
        if (std::string problem = Register(path, nullptr, false, first); !problem.empty())
            problems.push_back(std::move(problem));
        first = false;
    });
    return problems;
}
