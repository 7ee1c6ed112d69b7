#include "game/registry/PuzzleScenes.h"

#include <functional>
#include <map>
#include <utility>

#include "engine/core/WorldReset.h"
#include "engine/scene/Scenes.h"
#include "game/content/BoardBuilder.h"
#include "game/hints/HintController.h"
#include "game/registry/BootScenes.h"

namespace {

// The puzzle behind each registered puzzle scene, for the tools that read a
// running board back; scenes belong to the world, so this does too.
thread_local std::map<std::string, std::shared_ptr<const LevelFile::Data>> puzzleScenes;
engine::WorldResetHook resetPuzzleScenes([] { puzzleScenes.clear(); }, [] {
    static thread_local decltype(puzzleScenes) aside;
    std::swap(puzzleScenes, aside);
});

}  // namespace

std::string PuzzleScenes::Register(const std::string& path, std::string* sceneName, bool replace,
                                              bool firstPuzzle) {
    LevelFile::Result loaded = LevelFile::Load(path);
    if (!loaded.ok()) return loaded.error;
    return Register(path, std::make_shared<const LevelFile::Data>(std::move(*loaded.data)), sceneName, replace,
                    firstPuzzle);
}

std::string PuzzleScenes::Register(const std::string& path, std::shared_ptr<const LevelFile::Data> data,
                                   std::string* sceneName, bool replace, bool firstPuzzle) {
    const auto slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // A puzzle opened by hand may take a shipped one's place, never that of
    // the boot scene, a map or another scene of the game's own.
    if (BootScenes::IsOwnScene(data->name)) return file + ": name: '" + data->name + "' is one of the game's own scenes";
    if (!replace && engine::Scenes::Exists(data->name))
        return file + ": name: the scene '" + data->name + "' already exists";
    engine::Scenes::Register(data->name, [data, firstPuzzle] { BoardBuilder::Build(*data, firstPuzzle, &HintController::FitTo); });
    puzzleScenes[data->name] = data;
    if (sceneName) *sceneName = data->name;
    return {};
}

std::shared_ptr<const LevelFile::Data> PuzzleScenes::PuzzleOf(const std::string& sceneName) {
    const auto found = puzzleScenes.find(sceneName);
    return found == puzzleScenes.end() ? nullptr : found->second;
}

std::vector<std::string> PuzzleScenes::RegisterListed(const std::string& contentDir) {
    std::vector<std::string> problems;
    bool first = true;
    LevelIndex::VisitListed(contentDir, &problems, [&problems, &first](const std::string& path) {
        // The game's first puzzle greets a new player with the legend.
        if (std::string problem = Register(path, nullptr, false, first); !problem.empty())
            problems.push_back(std::move(problem));
        first = false;
    });
    return problems;
}
