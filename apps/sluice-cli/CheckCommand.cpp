#include "apps/sluice-cli/CheckCommand.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/OptionParser.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "game/content/IslandFile.h"
#include "game/content/LevelFile.h"
#include "game/hints/HintController.h"
#include "game/hints/PuzzleLikeness.h"
#include "game/hints/PuzzleMeasures.h"
#include "game/hints/PuzzleSolver.h"
#include "game/play/PuzzleRun.h"
#include "game/headless/UnlockCheck.h"
#include "game/progress/ButtonLevel.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The solver's limit for one shipped puzzle: a space this big is far over
// the hint budget, and walking on would only cost time. No clock limit, so
// that a busy machine gives the same answers as an idle one.
constexpr std::size_t kSolveStates = 200'000;
// An area's closing third (by map order, rounded up) takes this many steps
// and defeats the greedy player.
constexpr int kLastThirdPar = 25;
// Two boards this alike under a turn or mirror are one puzzle.
constexpr int kMostAlikePercent = 80;
// A solution this long found whole inside another's is that puzzle again.
constexpr std::size_t kContainedMoves = 12;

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
    "  sluice-cli check [DIR] [--allow-missing] [--table]\n"
    "       every puzzle in DIR (content/levels): loads, its solution wins, the solver proves its par,\n"
    "       no shared boards, one map button each, unlock rules that never strand a player, and the\n"
    "       measures' rules of docs/CONTENT.md (labels, floor, hint budget, copies, closing thirds);\n"
    "       --allow-missing lists map buttons without a puzzle; --table prints only the measures of\n"
    "       every puzzle as docs/CONTENT.md's markdown table";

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

// One puzzle file as check sees it: loaded, and measured once (every rule
// below reads the same walk of its space).
struct Puzzle {
    fs::path path;
    std::string file;
    std::optional<LevelFile::Data> level;
    PuzzleMeasures::Data measures;
    bool measured = false;
    bool solutionWins = false;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

std::string Figure(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Percent(double share) { return std::to_string(static_cast<int>(share * 100.0 + 0.5)) + " %"; }

std::string CellsText(const std::vector<LevelFile::Cell>& cells) {
    std::string text;
    for (const LevelFile::Cell& cell : cells)
        text += (text.empty() ? "" : " ") + ("[" + std::to_string(cell.col) + "," + std::to_string(cell.row) + "]");
    return text;
}

// Every puzzle's shipped solution played, its whole space walked and its
// greedy player played, puzzles shared out among the threads (each search on
// one: most are too small to gain from more), each thread in its own world.
void MeasureAll(std::vector<Puzzle>& puzzles, const PuzzleSolver::Options& options, int threads) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < puzzles.size(); i = next.fetch_add(1)) {
            Puzzle& puzzle = puzzles[i];
            if (!puzzle.level) continue;
            const PuzzleRun::Outcome played = PuzzleRun::Play(puzzle.path.string(), *puzzle.level->solution, HintController::WithHint());
            const json state = json::parse(played.text, nullptr, false);
            puzzle.solutionWins = played.exitCode == 0 && state.is_object() && state.value("won", false);
            engine::World::Reset();
            puzzle.measures = PuzzleMeasures::Measure(*puzzle.level, options);
            puzzle.measured = true;
            engine::World::Reset();
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min<int>(threads, static_cast<int>(puzzles.size())); ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
}

// The maps' puzzles by area, in the order they open: each `areas` list, and
// a puzzle button no list names ("7-Apogee") as an area of its own.
struct Area {
    std::string name;  // "area 3 of Island"
    std::vector<std::string> puzzles;
    bool onFirstMap = false;
};

std::vector<Area> AreasOf(const std::vector<IslandFile::Data>& maps) {
    std::vector<Area> areas;
    for (const IslandFile::Data& map : maps) {
        bool first = false;
        for (const IslandFile::Button& button : map.buttons) first = first || button.name == ButtonLevel::kFirstPuzzle;
        std::set<std::string> listed;
        for (std::size_t a = 0; a < map.areas.size(); ++a) {
            if (map.areas[a].empty()) continue;
            areas.push_back({"area " + std::to_string(a + 1) + " of " + map.name, map.areas[a], first});
            listed.insert(map.areas[a].begin(), map.areas[a].end());
        }
        for (const IslandFile::Button& button : map.buttons)
            if (IsPuzzleName(button.name) && !listed.count(button.name))
                areas.push_back({button.name + " on " + map.name, {button.name}, first});
    }
    return areas;
}

std::size_t ClosingThird(std::size_t puzzles) { return (puzzles + 2) / 3; }

// The measured puzzles by name, and the maps' labels (difficulty indexes) by puzzle.
std::map<std::string, const Puzzle*> MeasuredByName(const std::vector<Puzzle>& puzzles) {
    std::map<std::string, const Puzzle*> byName;
    for (const Puzzle& puzzle : puzzles)
        if (puzzle.level && puzzle.measured) byName.emplace(puzzle.level->name, &puzzle);
    return byName;
}

std::map<std::string, int> LabelsOf(const std::vector<IslandFile::Data>& maps) {
    std::map<std::string, int> labels;
    for (const IslandFile::Data& map : maps)
        for (const IslandFile::Button& button : map.buttons)
            if (IsPuzzleName(button.name)) labels[button.name] = button.difficulty;
    return labels;
}

// The rules on the measures (docs/CONTENT.md, "The check"): each puzzle's,
// each pair's, each area's and each later island's.
template <class Fail>
void CheckMeasures(const std::vector<Puzzle>& puzzles, const std::vector<IslandFile::Data>& maps, Fail& fail) {
    const std::map<std::string, const Puzzle*> byName = MeasuredByName(puzzles);
    const std::map<std::string, int> labels = LabelsOf(maps);
    const std::vector<Area> areas = AreasOf(maps);
    std::set<std::string> firstOfArea;
    for (const Area& area : areas) firstOfArea.insert(area.puzzles.front());

    for (const auto& [name, puzzle] : byName) {
        const PuzzleMeasures::Data& m = puzzle->measures;
        if (!m.solvable.value_or(false)) continue;  // failed already
        if (!m.complete) {
            fail(name, "more than " + std::to_string(kSolveStates) + " boards reachable, far over the hint budget of " +
                           std::to_string(PuzzleMeasures::kHintBudget) + " (its other measures are unknown)");
            continue;
        }
        if (m.reachable > PuzzleMeasures::kHintBudget)
            fail(name, "reachable " + std::to_string(m.reachable) + " boards, over the hint budget of " +
                           std::to_string(PuzzleMeasures::kHintBudget));
        if (!m.unreachableFloor.empty())
            fail(name, "unreachable floor (no board covers it): " + CellsText(m.unreachableFloor));
        if (m.idleFloor.size() * 3 > static_cast<std::size_t>(m.floorCells))
            fail(name, "idle floor " + std::to_string(m.idleFloor.size()) + " of " + std::to_string(m.floorCells) +
                           " cells (" + Percent(m.idleShare) + "), over a third: " + CellsText(m.idleFloor));
        const auto label = labels.find(name);
        const int given = label == labels.end() ? -1 : label->second;
        if (given >= 0) {
            const std::string why = PuzzleMeasures::Contradicts(m, given);
            const int earned = PuzzleMeasures::LabelOf(m);
            if (!why.empty())
                fail(name, std::string("labelled ") + IslandFile::kDifficulties[static_cast<std::size_t>(given)] +
                               ", but " + why + " (the measures earn " +
                               (earned < 0 ? std::string("no label") : IslandFile::kDifficulties[static_cast<std::size_t>(earned)]) +
                               ")");
        }
        if (m.deadEnds == 0 && !maps.empty()) {
            const bool taught = given == 0 && puzzle->level->tutorial && !puzzle->level->tutorial->pictures.empty();
            if (!firstOfArea.count(name) && !taught)
                fail(name, "cannot be lost (dead-end share 0); only an area's first puzzle, or an easy one that "
                           "teaches a mechanic with a tutorial picture, may be");
        }
    }

    // Pairs: one board seen in a mirror, one solution inside another.
    for (auto a = byName.begin(); a != byName.end(); ++a) {
        for (auto b = std::next(a); b != byName.end(); ++b) {
            const PuzzleLikeness::Agreement alike = PuzzleLikeness::Agree(*a->second->level, *b->second->level);
            if (alike.percent >= kMostAlikePercent)
                fail(a->first + " / " + b->first, "cells agree on " + std::to_string(alike.percent) + " % (" + b->first +
                                                      " " + alike.symmetry.Name() + "), at least " +
                                                      std::to_string(kMostAlikePercent) + " %");
        }
        for (const auto& [inner, puzzle] : byName) {
            if (inner == a->first) continue;
            const std::string& outer = a->second->level->solution.value_or("");
            const std::string& held = puzzle->level->solution.value_or("");
            if (held.size() < kContainedMoves) continue;
            if (const auto how = PuzzleLikeness::Contains(outer, held))
                fail(a->first + " / " + inner, a->first + "'s solution holds " + inner + "'s whole solution (" +
                                                   std::to_string(held.size()) + " moves, " + how->Name() + ")");
        }
    }

    // Areas: the closing third rises, is long and defeats the greedy player.
    std::vector<double> firstClosingPushes, firstClosingBoards;
    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> laterIslands;
    for (const Area& area : areas) {
        const std::size_t closing = area.puzzles.size() - ClosingThird(area.puzzles.size());
        std::vector<double> pushes[2], boards[2];  // [0] the others, [1] the closing third
        std::vector<std::string> closingNames;
        for (std::size_t i = 0; i < area.puzzles.size(); ++i) {
            const auto it = byName.find(area.puzzles[i]);
            if (it == byName.end() || !it->second->measures.complete) continue;
            const PuzzleMeasures::Data& m = it->second->measures;
            const int part = i >= closing ? 1 : 0;
            pushes[part].push_back(m.pushes);
            boards[part].push_back(static_cast<double>(m.boardsToPar));
            if (area.onFirstMap && part == 1) {
                firstClosingPushes.push_back(m.pushes);
                firstClosingBoards.push_back(static_cast<double>(m.boardsToPar));
            }
            if (!area.onFirstMap) {
                const std::string map = area.name.substr(area.name.rfind(' ') + 1);
                laterIslands[map].first.push_back(m.pushes);
                laterIslands[map].second.push_back(static_cast<double>(m.boardsToPar));
            }
            if (part == 0) continue;
            closingNames.push_back(area.puzzles[i]);
            const std::string where = "closing third of " + area.name + ": ";
            if (m.par < kLastThirdPar)
                fail(area.puzzles[i], where + "par " + std::to_string(m.par) + ", under " + std::to_string(kLastThirdPar));
            if (!m.greedyWins)
                fail(area.puzzles[i], where + "the greedy player was stopped by the limits");
            else if (*m.greedyWins)
                fail(area.puzzles[i], where + "the greedy player wins in " + std::to_string(m.greedySteps) + " steps");
        }
        if (pushes[0].empty() || pushes[1].empty()) continue;
        const auto rises = [&](const char* what, const std::vector<double>* values) {
            const double others = Median(values[0]), last = Median(values[1]);
            if (last < others)
                fail(area.name, std::string("the closing third's (") + Joined(closingNames) + ") median " + what + " " +
                                    Figure(last) + ", under the other puzzles' " + Figure(others));
        };
        rises("pushes", pushes);
        rises("boards to par", boards);
    }
    // Every later island stands above the first island's closing thirds.
    if (firstClosingPushes.empty()) return;
    const double pushesBar = Median(firstClosingPushes), boardsBar = Median(firstClosingBoards);
    for (const auto& [map, figures] : laterIslands) {
        const double pushes = Median(figures.first), boards = Median(figures.second);
        if (pushes <= pushesBar)
            fail(map, "median pushes " + Figure(pushes) + ", not above the first island's closing thirds' " +
                          Figure(pushesBar));
        if (boards <= boardsBar)
            fail(map, "median boards to par " + Figure(boards) + ", not above the first island's closing thirds' " +
                          Figure(boardsBar));
    }
}

// docs/CONTENT.md's table: every puzzle in the maps' order, then any no map names.
void PrintTable(const std::vector<Puzzle>& puzzles, const std::vector<IslandFile::Data>& maps, std::ostream& out) {
    const std::map<std::string, const Puzzle*> byName = MeasuredByName(puzzles);
    const std::map<std::string, int> labels = LabelsOf(maps);
    std::vector<std::string> order;
    for (const Area& area : AreasOf(maps))
        for (const std::string& name : area.puzzles)
            if (byName.count(name) && std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    for (const auto& [name, puzzle] : byName)
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    const auto labelText = [](int label) {
        return label < 0 ? std::string("-") : std::string(IslandFile::kDifficulties[static_cast<std::size_t>(label)]);
    };
    out << "| puzzle | label | par | pushes | walking | boards to par | reachable | arrangements (alive) | dead ends "
           "| greedy player | idle floor | measures' label |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const std::string& name : order) {
        const PuzzleMeasures::Data& m = byName.at(name)->measures;
        const auto label = labels.find(name);
        out << "| " << name << " | " << labelText(label == labels.end() ? -1 : label->second) << " | " << m.par << " | "
            << m.pushes << " | " << Percent(m.walkingShare) << " | " << m.boardsToPar << " | ";
        if (!m.complete) {
            out << "over the limits | | | | | |\n";
            continue;
        }
        out << m.reachable << " | " << m.arrangements << " (" << m.aliveArrangements << ") | " << Percent(m.deadEndShare)
            << " | " << (!m.greedyWins ? "stopped" : *m.greedyWins ? "wins" : "defeated") << " | "
            << m.idleFloor.size() << "/" << m.floorCells << " | " << labelText(PuzzleMeasures::LabelOf(m)) << " |\n";
    }
}

}  // namespace

const char* CheckCommandUsage() { return kUsage; }

int CheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool allowMissing = false;
    bool table = false;
    std::optional<fs::path> given;
    const auto refuse = [](const std::string& word) { return "unknown option or second folder '" + word + "'"; };
    engine::OptionParser parser;
    parser.Help()
        .Flag("--allow-missing", [&] {
            allowMissing = true;
            return std::string();
        })
        .Flag("--table", [&] {
            table = true;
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
    // The table alone says nothing of the rules.
    std::ostringstream quiet;
    std::ostream& report = table ? quiet : out;
    auto fail = [&](const std::string& what, const std::string& problem) {
        report << "FAIL " << what << ": " << problem << "\n";
        ++failures;
    };
    PuzzleSolver::Options options;
    options.maxStates = kSolveStates;
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    std::map<std::string, std::string> boards;  // board -> file
    std::set<std::string> names;
    std::vector<Puzzle> puzzles;
    for (const fs::path& path : files) {
        Puzzle& puzzle = puzzles.emplace_back();
        puzzle.path = path;
        puzzle.file = path.filename().string();
        LevelFile::Result loaded = LevelFile::Load(path.string());
        if (!loaded.ok()) {
            fail(puzzle.file, loaded.error);
            continue;
        }
        names.insert(loaded.data->name);
        if (const auto raw = ReadJson(path)) {
            const auto [at, fresh] = boards.emplace(BoardOf(*raw), puzzle.file);
            if (!fresh) fail(puzzle.file, "the same board as " + at->second);
        }
        if (!loaded.data->solution || !loaded.data->par) {
            fail(puzzle.file, "needs a \"solution\" and a \"par\"");
            continue;
        }
        puzzle.level = std::move(*loaded.data);
    }
    MeasureAll(puzzles, options, threads);
    for (const Puzzle& puzzle : puzzles) {
        if (!puzzle.level) continue;
        const LevelFile::Data& level = *puzzle.level;
        if (!puzzle.solutionWins) fail(puzzle.file, "its solution does not win");
        const PuzzleMeasures::Data& m = puzzle.measures;
        if (m.solvable && !*m.solvable)
            fail(puzzle.file, "proven unsolvable (" + std::to_string(m.boardsToPar) + " boards)");
        else if (!m.solvable)
            fail(puzzle.file, "the solver stopped at its limits after " + std::to_string(m.boardsToPar) + " boards");
        else if (m.par != *level.par)
            fail(puzzle.file, "par is " + std::to_string(*level.par) + " but a shortest solution takes " +
                                  std::to_string(m.par) + " steps: " + m.moves);
        report << (m.solvable.value_or(false) ? "ok   " : "     ") << level.name << ": par " << *level.par << ", " << m.boardsToPar
               << " boards, " << m.reachable << " reachable, " << Figure(std::round(m.seconds * 100) / 100) << " s\n";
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
                report << "missing " << button.name << " (a button on " << mapName << ")\n";
                ++missing;
            } else {
                fail(mapName, "button \"" + button.name + "\" names no puzzle");
            }
        }
        maps.push_back(std::move(*island.data));
    }
    if (!anyMap) {
        report << "note: no map files in " << islands.string() << ", so no button, label or area checks\n";
    } else {
        for (const std::string& name : names)
            if (!buttons.count(name)) fail(name, "has no button on a map");
        CheckUnlocks(maps, report, fail);
    }
    CheckMeasures(puzzles, maps, fail);
    if (table) {
        PrintTable(puzzles, maps, out);
        return 0;
    }
    out << files.size() << " puzzles, " << failures << " problems";
    if (missing > 0) out << ", " << missing << " puzzles named on the maps not made yet";
    out << "\n";
    return failures == 0 ? 0 : 1;
}
