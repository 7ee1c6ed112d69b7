#include "apps/sluice-cli/SolveCommand.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/OptionParser.h"
#include "game/content/IslandFile.h"
#include "game/content/LevelFile.h"
#include "game/hints/PuzzleMeasures.h"
#include "game/hints/PuzzleSolver.h"

namespace {

constexpr const char* kUsage =
    "  sluice-cli solve LEVEL.json [--max-states N] [--seconds S] [--threads N] [--all] [--greedy]\n"
    "                  [--measures [--label easy|medium|hard|expert]]\n"
    "       a shortest solution on the game's own rules, as JSON {solvable, moves, steps, pushes,\n"
    "       states, seconds}; exit 0 solved, 1 proven unsolvable, 3 stopped by a limit, 2 bad input.\n"
    "       --all also counts every reachable board (reachable); --greedy also plays the greedy\n"
    "       player (greedy: wins, defeated or null when a limit stopped it; greedySteps, greedyMoves);\n"
    "       --measures (with --all and --greedy) adds the measures of docs/CONTENT.md and the label\n"
    "       they earn, and whether the given label (--label, else the puzzle's map button) is contradicted";

double Seconds(double s) { return std::round(s * 1000.0) / 1000.0; }
double Share(double s) { return std::round(s * 1000.0) / 1000.0; }

nlohmann::ordered_json CellList(const std::vector<LevelFile::Cell>& cells) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const LevelFile::Cell& cell : cells) list.push_back({cell.col, cell.row});
    return list;
}

nlohmann::ordered_json LabelName(int label) {
    if (label < 0) return nullptr;
    return IslandFile::kDifficulties[static_cast<std::size_t>(label)];
}

// The label of the puzzle's button on the maps beside its folder
// (LEVEL/../islands), or -1.
int MapLabel(const std::string& levelPath, const std::string& name) {
    const std::filesystem::path islands = std::filesystem::path(levelPath).parent_path().parent_path() / "islands";
    std::error_code ec;
    std::vector<std::filesystem::path> maps;
    for (const auto& entry : std::filesystem::directory_iterator(islands, ec))
        if (entry.path().extension() == ".json") maps.push_back(entry.path());
    std::sort(maps.begin(), maps.end());
    for (const std::filesystem::path& map : maps) {
        const IslandFile::Result island = IslandFile::Load(map.string());
        if (!island.ok()) continue;
        for (const IslandFile::Button& button : island.data->buttons)
            if (button.name == name) return button.difficulty;
    }
    return -1;
}

}  // namespace

nlohmann::ordered_json SolveReport(const PuzzleSolver::Result& result) {
    nlohmann::ordered_json out;
    out["solvable"] = result.solvable ? nlohmann::ordered_json(*result.solvable) : nlohmann::ordered_json();
    out["moves"] = result.moves;
    out["steps"] = result.moves.size();
    out["pushes"] = result.pushes;
    out["states"] = result.states;
    // Boards where a step never came to rest: kept, not searched on from.
    if (result.unsettled > 0) out["unsettled"] = result.unsettled;
    out["seconds"] = Seconds(result.seconds);
    return out;
}

void AddGreedyReport(const PuzzleSolver::Greedy& greedy, nlohmann::ordered_json& out) {
    out["greedy"] = greedy.wins ? nlohmann::ordered_json(*greedy.wins ? "wins" : "defeated") : nlohmann::ordered_json();
    out["greedySteps"] = greedy.moves.size();
    out["greedyMoves"] = greedy.moves;
    out["greedyStates"] = greedy.states;
    out["greedySeconds"] = Seconds(greedy.seconds);
}

void AddMeasuresReport(const PuzzleMeasures::Data& m, int givenLabel, nlohmann::ordered_json& out) {
    const auto known = [&](auto value) { return m.complete ? nlohmann::ordered_json(value) : nlohmann::ordered_json(); };
    out["walkingShare"] = Share(m.walkingShare);
    out["boardsToPar"] = m.boardsToPar;
    out["reachable"] = known(m.reachable);
    out["arrangements"] = known(m.arrangements);
    out["aliveArrangements"] = known(m.aliveArrangements);
    out["deadEndShare"] = known(Share(m.deadEndShare));
    out["unreachableFloor"] = m.complete ? CellList(m.unreachableFloor) : nlohmann::ordered_json();
    out["idleFloor"] = m.complete ? CellList(m.idleFloor) : nlohmann::ordered_json();
    out["idleShare"] = known(Share(m.idleShare));
    out["label"] = LabelName(PuzzleMeasures::LabelOf(m));
    out["givenLabel"] = LabelName(givenLabel);
    // Unknown figures neither meet nor contradict a label.
    if (givenLabel < 0 || !m.complete || !m.greedyWins) {
        out["contradicted"] = nullptr;
    } else {
        const std::string why = PuzzleMeasures::Contradicts(m, givenLabel);
        out["contradicted"] = !why.empty();
        if (!why.empty()) out["contradiction"] = why;
    }
}

const char* SolveCommandUsage() { return kUsage; }

int SolveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string level;
    PuzzleSolver::Options options;
    bool greedy = false;
    bool measures = false;
    std::optional<int> label;
    const auto fail = [&](const std::string& message) {
        err << "sluice-cli solve: " << message << "\nusage:\n" << kUsage << "\n";
        return 2;
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const long long maxThreads = static_cast<long long>(cores) * 4;
    engine::OptionParser parser;
    parser.Help()
        .Whole("--max-states", [&](long long states) {
            if (states < 1) return false;
            options.maxStates = static_cast<std::size_t>(states);
            return true;
        }, "--max-states needs a whole number of boards, 1 or more")
        .Number("--seconds", [&](double seconds) {
            if (seconds <= 0) return false;
            options.seconds = seconds;
            return true;
        }, "--seconds needs a number of seconds above 0")
        .Whole("--threads", [&](long long threads) {
            if (threads < 1 || threads > maxThreads) return false;
            options.threads = static_cast<int>(threads);
            return true;
        }, "--threads needs a whole number from 1 to " + std::to_string(cores * 4))
        .Flag("--all", [&] {
            options.countAll = true;
            return std::string();
        })
        .Flag("--greedy", [&] {
            greedy = true;
            return std::string();
        })
        .Flag("--measures", [&] {
            measures = true;
            return std::string();
        })
        .Value("--label", [&](const std::string& name) {
            const auto& names = IslandFile::kDifficulties;
            const auto it = std::find(names.begin(), names.end(), name);
            if (it == names.end()) return std::string("--label needs easy, medium, hard or expert");
            label = static_cast<int>(it - names.begin());
            return std::string();
        }, "--label needs easy, medium, hard or expert")
        .Positional(engine::OptionParser::One(level, "level file"));
    if (std::string problem = parser.Parse(args); !problem.empty()) return fail(problem);
    if (parser.help()) {
        out << "usage:\n" << kUsage << "\n";
        return 0;
    }
    if (level.empty()) return fail("no level file given");
    LevelFile::Result loaded = LevelFile::Load(level);
    if (!loaded.ok()) {
        err << loaded.error << "\n";
        return 2;
    }
    if (label && !measures) return fail("--label needs --measures");
    if (measures) {
        options.countAll = true;
        options.distances = true;
        options.occupancy = true;
        greedy = true;
    }
    const PuzzleSolver::Result result = PuzzleSolver::Solve(*loaded.data, options);
    nlohmann::ordered_json report = SolveReport(result);
    if (options.countAll)
        report["reachable"] = result.reachable > 0 ? nlohmann::ordered_json(result.reachable) : nlohmann::ordered_json();
    if (greedy) {
        const PuzzleSolver::Greedy played = PuzzleSolver::PlayGreedy(*loaded.data, options);
        AddGreedyReport(played, report);
        if (measures)
            AddMeasuresReport(PuzzleMeasures::FromSearch(*loaded.data, result, played),
                              label ? *label : MapLabel(level, loaded.data->name), report);
    }
    out << report.dump() << "\n";
    if (!result.solvable) return 3;
    return *result.solvable ? 0 : 1;
}
