#include "game/progress/PendingSolve.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Paths.h"
#include "game/progress/BestMoves.h"
#include "game/progress/SaveData.h"

namespace {

// A win noted before a delete must not come back on the next boot.
const SaveData::FileBeside droppedWithTheSave([] { return PendingSolve::FilePath(); }, false);

}  // namespace

std::string PendingSolve::FilePath() { return engine::Paths::DataFolder() + kFileName; }

void PendingSolve::Note(const std::string& puzzle, int steps) {
    if (puzzle.empty()) return;
    nlohmann::ordered_json file = {{"puzzle", puzzle}, {"steps", std::max(steps, 0)}};
    if (!engine::FileIO::WriteFileAtomic(FilePath(), file.dump() + "\n"))
        engine::Log::Info("[PendingSolve] could not write " + FilePath());
}

void PendingSolve::Recorded(const std::string& puzzle) {
    const std::optional<Win> noted = Read();
    if (noted && noted->puzzle == puzzle) engine::FileIO::RemoveFile(FilePath());
}

std::optional<PendingSolve::Win> PendingSolve::Read() {
    const auto text = engine::FileIO::ReadFile(FilePath());
    if (!text) return std::nullopt;
    const auto file = nlohmann::json::parse(*text, nullptr, false);
    if (!file.is_object() || !file.contains("puzzle") || !file["puzzle"].is_string()) return std::nullopt;
    Win win{file["puzzle"].get<std::string>(), 0};
    if (win.puzzle.empty()) return std::nullopt;
    if (const auto steps = file.find("steps"); steps != file.end() && steps->is_number_integer() &&
                                               steps->get<long long>() > 0 && steps->get<long long>() < 1'000'000)
        win.steps = steps->get<int>();
    return win;
}

bool PendingSolve::Settle(const std::function<bool(const std::string&)>& isPuzzle) {
    const std::optional<Win> noted = Read();
    // Nothing readable (a damaged note is dropped rather than read again at
    // every boot), or nothing the game has: the file comes from outside, and
    // a made-up name would count toward the solved total and the rules.
    if (!noted || !isPuzzle || !isPuzzle(noted->puzzle)) {
        if (noted) engine::Log::Info("[PendingSolve] dropped a note naming no puzzle of the game");
        engine::FileIO::RemoveFile(FilePath());
        return false;
    }
    const auto& done = SaveData::completedPuzzles;
    if (std::find(done.begin(), done.end(), noted->puzzle) != done.end()) {
        engine::FileIO::RemoveFile(FilePath());
        return false;
    }
    SaveData::SolvedPuzzle(noted->puzzle);
    if (!SaveData::SaveGame()) {
        // Kept for the next boot; this run has the solve in memory.
        engine::Log::Warning("Could not save the solve of \"" + noted->puzzle + "\"; it stays noted.");
        return true;
    }
    if (noted->steps > 0) BestMoves::Record(noted->puzzle, noted->steps);
    engine::Log::Info("[PendingSolve] recorded \"" + noted->puzzle + "\", won before the game was closed");
    engine::FileIO::RemoveFile(FilePath());
    return true;
}
