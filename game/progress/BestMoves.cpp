#include "game/progress/BestMoves.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/WorldReset.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Paths.h"
#include "game/localisation/TextManager.h"
#include "game/progress/SaveData.h"

SLUICE_WORLD_STATIC(BestMoves::lastWin);

namespace {

thread_local std::optional<std::map<std::string, int>> table;

const engine::WorldResetHook resetBestMoves([] { table.reset(); }, [] {
    static thread_local decltype(table) aside;
    std::swap(table, aside);
});

// A deleted game forgets its best steps with its solves. They are kept aside
// with the save, under its number, so undoing a delete by hand brings both back.
const SaveData::FileBeside keptWithTheSave([] { return BestMoves::FilePath(); }, true);
const SaveData::DeleteHook forgetOnDelete([] { table.reset(); });

}  // namespace

std::string BestMoves::FilePath() { return engine::Paths::DataFolder() + kFileName; }

std::map<std::string, int>& BestMoves::Table() {
    if (table) return *table;
    table.emplace();
    const auto text = engine::FileIO::ReadFile(FilePath());
    if (!text) return *table;
    const auto file = nlohmann::json::parse(*text, nullptr, false);
    if (!file.is_object()) {
        engine::Log::Info("[BestMoves] " + FilePath() + " is not a table of steps; starting afresh");
        return *table;
    }
    for (const auto& [puzzle, steps] : file.items())
        if (steps.is_number_integer() && steps.get<long long>() > 0 && steps.get<long long>() < 1'000'000)
            (*table)[puzzle] = steps.get<int>();
    return *table;
}

std::optional<int> BestMoves::Best(const std::string& puzzle) {
    const auto& known = Table();
    const auto it = known.find(puzzle);
    if (it == known.end()) return std::nullopt;
    return it->second;
}

bool BestMoves::Record(const std::string& puzzle, int steps) {
    if (puzzle.empty() || steps <= 0) return false;
    auto& known = Table();
    if (const auto it = known.find(puzzle); it != known.end() && it->second <= steps) return true;
    known[puzzle] = steps;
    nlohmann::ordered_json file = nlohmann::ordered_json::object();
    for (const auto& [name, best] : known) file[name] = best;
    if (engine::FileIO::WriteFileAtomic(FilePath(), file.dump(2) + "\n")) return true;
    engine::Log::Info("[BestMoves] could not write " + FilePath());
    return false;
}

bool BestMoves::RecordLastWin(const std::string& puzzle) {
    if (!lastWin || lastWin->puzzle != puzzle) return false;
    const Win win = *lastWin;
    lastWin.reset();
    return Record(win.puzzle, win.steps);
}

void BestMoves::Forget() { table.reset(); }

std::string BestMoves::PanelText(std::optional<int> best, std::optional<int> par) {
    const std::string parText = par ? TextManager::GetText("par") + " " + std::to_string(*par) : "";
    if (!best) return parText;
    const std::string bestText = TextManager::GetText("best") + " " + std::to_string(*best);
    return par ? bestText + " / " + parText : bestText;
}
