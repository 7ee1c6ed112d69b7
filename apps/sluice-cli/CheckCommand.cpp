#include "apps/sluice-cli/CheckCommand.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/OptionParser.h"
#include "engine/storage/FileIO.h"
#include "game/content/IslandFile.h"
#include "game/content/LevelFile.h"
#include "game/hints/HintController.h"
#include "game/hints/PuzzleSolver.h"
#include "game/play/PuzzleRun.h"
#include "game/headless/UnlockCheck.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The solver's limits for one shipped puzzle.
constexpr double kSolveSeconds = 120;
constexpr std::size_t kSolveStates = 2'000'000;
// An area's last third (by map order, rounded up) should take this many steps
// and defeat the greedy player.
constexpr int kLastThirdPar = 25;

std::optional<json> ReadJson(const fs::path& path) {
    const std::optional<std::string> text = engine::FileIO::ReadFile(path.string());
    if (!text) return std::nullopt;
    json value = json::parse(*text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// What makes a board: everything but its name and the notes about solving it.
std::string BoardOf(json file) {
    for (const char* key : {"name", "solution", "par", "final"}) file.erase(key);
    return file.dump();
}

bool IsPuzzleName(const std::string& name) { return name.size() > 2 && std::isdigit(static_cast<unsigned char>(name[0])) && name[1] == '-'; }

constexpr const char* kUsage =
    "  sluice-cli check [DIR] [--allow-missing]\n"
    "       every puzzle in DIR (content/levels): loads, its solution wins, the solver proves its par,\n"
    "       no shared boards, one map button each, unlock rules that never strand a player;\n"
    "       warns of orders leaving other than 2 or 3 open and of easy last thirds of areas;\n"
    "       --allow-missing lists map buttons without a puzzle";

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// A new game never strands the player, and every solve opens no new puzzle
// or two or three of them (both failures); a search stopped by its limit
// before every order was seen is a warning.
template <class Fail>
void CheckUnlocks(const std::vector<IslandFile::Data>& maps, std::ostream& out, Fail& fail) {
    const UnlockCheck::Report report = UnlockCheck::Run(maps);
    if (!report.neverOpen.empty()) fail("maps", "no order of solving ever opens " + Joined(report.neverOpen));
    if (!report.badOrder.empty())
        fail("maps", "solving " + Joined(report.badOrder) + " opens " + std::to_string(report.openedByBadOrder.size()) +
                         " new puzzles (" + Joined(report.openedByBadOrder) + "), not none, " +
                         std::to_string(UnlockCheck::kFewestNew) + " or " + std::to_string(UnlockCheck::kMostNew));
    else if (!report.everyOrder)
        out << "ok   maps: " << report.puzzles << " puzzles; the first " << report.solvedSets
            << " solved sets open none, two or three new puzzles at a time\n";
    else
        out << "ok   maps: " << report.puzzles << " puzzles; every order opens none, two or three new puzzles at a time ("
            << report.solvedSets << " solved sets)\n";
}

// The last third of each area should be long and defeat the greedy player;
// a warning while the puzzles are being made.
void WarnOfEasyEndings(const std::vector<IslandFile::Data>& maps, const std::map<std::string, LevelFile::Data>& levels,
                       const PuzzleSolver::Options& options, std::ostream& out) {
    for (const IslandFile::Data& map : maps)
        for (std::size_t a = 0; a < map.areas.size(); ++a) {
            const std::vector<std::string>& area = map.areas[a];
            const std::size_t third = (area.size() + 2) / 3;
            for (std::size_t i = area.size() - third; i < area.size(); ++i) {
                const auto it = levels.find(area[i]);
                if (it == levels.end() || !it->second.par) continue;
                const std::string where = "warn " + area[i] + ": last third of area " + std::to_string(a + 1) + ": ";
                if (*it->second.par < kLastThirdPar)
                    out << where << "par " << *it->second.par << ", under " << kLastThirdPar << "\n";
                const PuzzleSolver::Greedy greedy = PuzzleSolver::PlayGreedy(it->second, options);
                if (!greedy.wins)
                    out << where << "the greedy player was stopped by the limits\n";
                else if (*greedy.wins)
                    out << where << "the greedy player wins in " << greedy.moves.size() << " steps\n";
            }
        }
}

}  // namespace

const char* CheckCommandUsage() { return kUsage; }

int CheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool allowMissing = false;
    std::optional<fs::path> given;
    const auto refuse = [](const std::string& word) { return "unknown option or second folder '" + word + "'"; };
    engine::OptionParser parser;
    parser.Help()
        .Flag("--allow-missing", [&] {
            allowMissing = true;
            return std::string();
        })
        .Positional([&](const std::string& word) {
            if (given) return refuse(word);
            given = word;
            return std::string();
        })
        .Unknown(refuse);
    if (std::string problem = parser.Parse(args); !problem.empty()) {
        err << "sluice-cli check: " << problem << "\nusage:\n" << kUsage << "\n";
        return 2;
    }
    if (parser.help()) {
        out << "usage:\n" << kUsage << "\n";
        return 0;
    }
    const fs::path dir = given ? *given : fs::path(SLUICE_CONTENT_DIR) / "levels";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        err << "sluice-cli check: " << dir.string() << " is not a folder\n";
        return 2;
    }
    const std::vector<fs::path> files = LevelFile::FilesIn(dir);

    int failures = 0;
    int missing = 0;
    auto fail = [&](const std::string& what, const std::string& problem) {
        out << "FAIL " << what << ": " << problem << "\n";
        ++failures;
    };
    PuzzleSolver::Options options;
    options.seconds = kSolveSeconds;
    options.maxStates = kSolveStates;
    options.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    std::map<std::string, std::string> boards;  // board -> file
    std::set<std::string> names;
    std::map<std::string, LevelFile::Data> levels;  // by name
    for (const fs::path& path : files) {
        const std::string file = path.filename().string();
        const LevelFile::Result loaded = LevelFile::Load(path.string());
        if (!loaded.ok()) {
            fail(file, loaded.error);
            continue;
        }
        const LevelFile::Data& level = *loaded.data;
        names.insert(level.name);
        levels.emplace(level.name, level);
        if (const auto raw = ReadJson(path)) {
            const auto [at, fresh] = boards.emplace(BoardOf(*raw), file);
            if (!fresh) fail(file, "the same board as " + at->second);
        }
        if (!level.solution || !level.par) {
            fail(file, "needs a \"solution\" and a \"par\"");
            continue;
        }
        const PuzzleRun::Outcome played = PuzzleRun::Play(path.string(), *level.solution, HintController::WithHint());
        const json state = json::parse(played.text, nullptr, false);
        if (played.exitCode != 0 || !state.is_object() || !state.value("won", false))
            fail(file, "its solution does not win");
        const PuzzleSolver::Result solved = PuzzleSolver::Solve(level, options);
        const auto steps = static_cast<int>(solved.moves.size());
        if (!solved.solvable)
            fail(file, "the solver stopped at its limits after " + std::to_string(solved.states) + " boards");
        else if (!*solved.solvable)
            fail(file, "proven unsolvable (" + std::to_string(solved.states) + " boards)");
        else if (steps != *level.par)
            fail(file, "par is " + std::to_string(*level.par) + " but a shortest solution takes " +
                           std::to_string(steps) + " steps: " + solved.moves);
        out << (solved.solvable && *solved.solvable ? "ok   " : "     ") << level.name << ": par " << *level.par
            << ", " << solved.states << " boards, " << solved.seconds << " s\n";
    }

    // The maps: every puzzle has a button, every puzzle button a puzzle.
    const fs::path islands = dir.parent_path() / "islands";
    std::set<std::string> buttons;
    bool anyMap = false;
    std::vector<IslandFile::Data> maps;
    std::vector<fs::path> mapFiles;
    for (const auto& entry : fs::directory_iterator(islands, ec))
        if (entry.path().extension() == ".json") mapFiles.push_back(entry.path());
    std::sort(mapFiles.begin(), mapFiles.end());
    for (const fs::path& mapFile : mapFiles) {
        anyMap = true;
        const std::string mapName = mapFile.filename().string();
        IslandFile::Result island = IslandFile::Load(mapFile.string());
        if (!island.ok()) {
            fail(mapName, island.error);
            continue;
        }
        for (const IslandFile::Button& button : island.data->buttons) {
            if (!IsPuzzleName(button.name)) continue;
            buttons.insert(button.name);
            if (names.count(button.name)) continue;
            if (allowMissing) {
                out << "missing " << button.name << " (a button on " << mapName << ")\n";
                ++missing;
            } else {
                fail(mapName, "button \"" + button.name + "\" names no puzzle");
            }
        }
        maps.push_back(std::move(*island.data));
    }
    if (!anyMap) {
        out << "note: no map files in " << islands.string() << ", so no button checks\n";
    } else {
        for (const std::string& name : names)
            if (!buttons.count(name)) fail(name, "has no button on a map");
        CheckUnlocks(maps, out, fail);
        WarnOfEasyEndings(maps, levels, options, out);
    }
    out << files.size() << " puzzles, " << failures << " problems";
    if (missing > 0) out << ", " << missing << " puzzles named on the maps not made yet";
    out << "\n";
    return failures == 0 ? 0 : 1;
}
