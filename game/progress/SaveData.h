#pragma once
// The player's progress: which puzzles are solved, the puzzle chosen last on
// the map and the island to return to. It lives in static fields for the
// whole run, is read once at boot and written back at a few moments (a puzzle
// chosen, a puzzle solved, an island entered). Settings are not in here; they
// live in the preferences store (PreferenceKeys.h).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class SaveData : public engine::Component {
public:
    // Name of the save file inside the data folder; it brings its separator.
    static constexpr const char* kFileName = "/pipe.dat";
    // Where a save file we cannot read is kept: pipe.dat.damaged.
    static constexpr const char* kDamagedTag = "damaged";
    // Where a deleted save is kept: pipe.dat.deleted, then pipe.dat.deleted-2, -3...
    static constexpr const char* kDeletedTag = "deleted";
    // A delete under way notes its number here, inside the data folder.
    static constexpr const char* kDeleteNoteName = "/deleting.json";
    static constexpr const char* kFirstIsland = "Island";

    // The surviving instance.
    static thread_local engine::Ref<SaveData> saveData;

    // Scene names of the solved puzzles, in the order first solved, no repeats.
    static thread_local std::vector<std::string> completedPuzzles;
    // The puzzle chosen last on the map: none at first, "" after a delete.
    static thread_local std::optional<std::string> lastPuzzlePlayed;
    // The island scene to return to ("Island" or "IslandTwo"). A save file
    // may hold none; the boot scene falls back to the first island then.
    static thread_local std::optional<std::string> currentIsland;

    // First instance registers and survives scene loads; later copies remove
    // their own object.
    void Awake() override;

    // Takes over the three fields from the save file when there is one. A file
    // that cannot be read is logged, moved aside as pipe.dat.damaged and the
    // defaults are used, so a bad file never blocks the game. First it
    // finishes a delete that was cut short.
    static void LoadGame();
    // Writes the three fields to the save file, replacing it atomically.
    // False (and a log line) when the file could not be written.
    static bool SaveGame();
    // Records a solve once; does not save.
    static void SolvedPuzzle(const std::string& puzzleName);
    // Only when a save file exists: moves it aside for undoing a mistake by
    // hand, with the files kept beside it under the same number (the first
    // delete pipe.dat.deleted and best.json.deleted, the next .deleted-2...,
    // so no delete replaces what an earlier one kept), drops the files that
    // go with progress, resets progress to a fresh game and runs the delete
    // hooks (the main menu shows its title again).
    static void DeleteGame();
    // "12 / 50"; the 50 is fixed.
    static std::string PuzzleCount();

    // Data folder + "/pipe.dat".
    static std::string SaveFilePath();

    // Something outside progress that must forget this run's state when the
    // save is deleted (the main menu's title-seen flag). Register at
    // namespace scope, like engine::WorldResetHook:
    //   static const SaveData::DeleteHook hook([] { Menu::seenIt = false; });
    struct DeleteHook {
        explicit DeleteHook(std::function<void()> onDelete);
    };
    // A file of progress beside the save, by its path: a delete keeps it
    // aside with the save (`kept`) or removes it. Registered like DeleteHook.
    struct FileBeside {
        FileBeside(std::function<std::string()> path, bool kept);
    };
};
