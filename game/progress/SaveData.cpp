#include "game/progress/SaveData.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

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

struct Beside {
    std::function<std::string()> path;
    bool kept;
};
std::vector<Beside>& FilesBeside() {
    static std::vector<Beside> files;
    return files;
}

constexpr int kMostDeletes = 1000;

std::string DeleteNotePath() { return engine::Paths::DataFolder() + SaveData::kDeleteNoteName; }

std::string Deleted(const std::string& path, int n) { return engine::FileIO::AsideName(path, SaveData::kDeletedTag, n); }

// The first number no kept file of any earlier delete uses; 0 when all are taken.
int FreeDeleteNumber(const std::string& save) {
    for (int n = 1; n <= kMostDeletes; ++n) {
        bool taken = engine::FileIO::Exists(Deleted(save, n));
        for (const Beside& file : FilesBeside()) taken = taken || (file.kept && engine::FileIO::Exists(Deleted(file.path(), n)));
        if (!taken) return n;
    }
    return 0;
}

// Everything of delete n after the save itself has gone aside.
void FinishDelete(int n) {
    for (const Beside& file : FilesBeside()) {
        const std::string path = file.path();
        if (!engine::FileIO::Exists(path)) continue;
        const std::string aside = Deleted(path, n);
        // What cannot be kept still must not follow into the new game.
        if (!file.kept || engine::FileIO::Exists(aside) || !engine::FileIO::Rename(path, aside))
            engine::FileIO::RemoveFile(path);
    }
    engine::FileIO::RemoveFile(DeleteNotePath());
}

// A delete cut short (the game killed midway): finished when its save had
// already gone aside, else dropped, as nothing else moves before the save.
void FinishCutShortDelete(const std::string& save) {
    const std::optional<std::string> text = engine::FileIO::ReadFile(DeleteNotePath());
    if (!text) return;
    const nlohmann::json note = nlohmann::json::parse(*text, nullptr, false);
    int n = 0;
    if (note.is_object())
        if (const auto number = note.find("number"); number != note.end() && number->is_number_integer())
            n = static_cast<int>(std::clamp<long long>(number->get<long long>(), 0, kMostDeletes + 1));
    if (n >= 1 && n <= kMostDeletes && !engine::FileIO::Exists(save) && engine::FileIO::Exists(Deleted(save, n))) {
        engine::Log::Info("Finishing the delete of " + save + " that was cut short.");
        FinishDelete(n);
    } else {
        engine::FileIO::RemoveFile(DeleteNotePath());
    }
}

}  // namespace

SaveData::DeleteHook::DeleteHook(std::function<void()> onDelete) { DeleteHooks().push_back(std::move(onDelete)); }

SaveData::FileBeside::FileBeside(std::function<std::string()> path, bool kept) {
    FilesBeside().push_back({std::move(path), kept});
}

void SaveData::Awake() {
    engine::ClaimPersistentInstance(saveData, this);
}

std::string SaveData::SaveFilePath() { return engine::Paths::DataFolder() + kFileName; }

void SaveData::LoadGame() {
    const std::string path = SaveFilePath();
    FinishCutShortDelete(path);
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
    // be undone by hand. The note of the delete's number comes first and
    // the save next: once the save has gone the delete has happened, and a
    // boot that finds the note finishes it, so the save and the files kept
    // with it never part.
    const int n = FreeDeleteNumber(path);
    const bool noted = n > 0 && engine::FileIO::WriteFileAtomic(DeleteNotePath(), nlohmann::json{{"number", n}}.dump() + "\n");
    if (!noted || !engine::FileIO::Rename(path, Deleted(path, n))) {
        if (noted) engine::FileIO::RemoveFile(DeleteNotePath());
        // Progress in memory stays as it is, matching the file that is still there.
        engine::Log::Warning("Could not delete the save file " + path + ".");
        return;
    }
    FinishDelete(n);
    completedPuzzles.clear();
    lastPuzzlePlayed = "";
    currentIsland = kFirstIsland;
    for (const std::function<void()>& hook : DeleteHooks()) hook();
}

std::string SaveData::PuzzleCount() { return std::to_string(completedPuzzles.size()) + " / 50"; }
