#include "game/progress/SaveData.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/WorldReset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PersistentInstance.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Paths.h"
#include "game/progress/PuzzleData.h"

SLUICE_WORLD_STATIC(SaveData::saveData);
SLUICE_WORLD_STATIC(SaveData::completedPuzzles);
SLUICE_WORLD_STATIC(SaveData::lastPuzzlePlayed);
SLUICE_WORLD_STATIC(SaveData::currentIsland, SaveData::kFirstIsland);

namespace {

// Registered once at static initialisation; each hook acts on the calling
// thread's world.
std::vector<std::function<void()>>& DeleteHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

}  // namespace

SaveData::DeleteHook::DeleteHook(std::function<void()> onDelete) { DeleteHooks().push_back(std::move(onDelete)); }

void SaveData::Awake() {
    engine::ClaimPersistentInstance(saveData, this);
}

std::string SaveData::SaveFilePath() { return engine::Paths::DataFolder() + kFileName; }

void SaveData::LoadGame() {
    const std::string path = SaveFilePath();
    if (!engine::FileIO::Exists(path)) return;

    std::string why;
    std::optional<std::string> bytes = engine::FileIO::ReadFile(path);
    std::optional<PuzzleData> data;
    if (!bytes)
        why = "it could not be read";
    else
        data = PuzzleData::Deserialize(*bytes, &why);

    if (!data) {
        // Keep the file for whoever wants to look at it, and start afresh: a
        // bad save must never stop the game from starting.
        std::optional<std::string> kept = engine::FileIO::MoveAside(path, kDamagedTag);
        engine::Log::Warning("The save file " + path + " is damaged (" + why + "); starting a new game. " +
                             (kept ? "The damaged file is kept as " + *kept + "." : "It could not be moved aside."));
        completedPuzzles.clear();
        lastPuzzlePlayed.reset();
        currentIsland = kFirstIsland;
        return;
    }
    completedPuzzles = std::move(data->completedPuzzles);
    lastPuzzlePlayed = std::move(data->lastPuzzlePlayed);
    currentIsland = std::move(data->currentIsland);
}

bool SaveData::SaveGame() {
    const PuzzleData data{completedPuzzles, lastPuzzlePlayed, currentIsland};
    const std::string path = SaveFilePath();
    std::string why;
    std::optional<std::string> bytes = data.Serialize(&why);
    // Replacing the file whole means a save cut short leaves the previous one.
    if (bytes && engine::FileIO::WriteFileAtomic(path, *bytes)) return true;
    engine::Log::Warning("Could not write the save file " + path + (bytes ? "" : " (" + why + ")") +
                         "; progress since the last save is not kept.");
    return false;
}

void SaveData::SolvedPuzzle(const std::string& puzzleName) {
    if (std::find(completedPuzzles.begin(), completedPuzzles.end(), puzzleName) == completedPuzzles.end())
        completedPuzzles.push_back(puzzleName);
}

void SaveData::DeleteGame() {
    const std::string path = SaveFilePath();
    if (!engine::FileIO::Exists(path)) return;
    // The file is kept aside rather than removed, so a mistaken delete can
    // be undone by hand; an older copy gives way to it.
    if (!engine::FileIO::Rename(path, path + "." + kDeletedTag)) {
        // Progress in memory stays as it is, matching the file that is still there.
        engine::Log::Warning("Could not delete the save file " + path + ".");
        return;
    }
    completedPuzzles.clear();
    lastPuzzlePlayed = "";
    currentIsland = kFirstIsland;
    for (const std::function<void()>& hook : DeleteHooks()) hook();
}

std::string SaveData::PuzzleCount() { return std::to_string(completedPuzzles.size()) + " / 50"; }
