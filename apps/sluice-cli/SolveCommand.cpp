#include "apps/sluice-cli/SolveCommand.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/OptionParser.h"
#include "game/content/LevelFile.h"
#include "game/hints/PuzzleSolver.h"

namespace {

constexpr const char* kUsage =
    "  sluice-cli solve LEVEL.json [--max-states N] [--seconds S] [--threads N] [--all] [--greedy]\n"
    "       a shortest solution on the game's own rules, as JSON {solvable, moves, steps, pushes,\n"
    "       states, seconds}; exit 0 solved, 1 proven unsolvable, 3 stopped by a limit, 2 bad input.\n"
    "       --all also counts every reachable board (reachable); --greedy also plays the greedy\n"
    "       player (greedy: wins, defeated or null when a limit stopped it; greedySteps, greedyMoves)";

double Seconds(double s) { return std::round(s * 1000.0) / 1000.0; }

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

const char* SolveCommandUsage() { return kUsage; }

int SolveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string level;
    PuzzleSolver::Options options;
    bool greedy = false;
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
    const PuzzleSolver::Result result = PuzzleSolver::Solve(*loaded.data, options);
    nlohmann::ordered_json report = SolveReport(result);
    if (options.countAll)
        report["reachable"] = result.reachable > 0 ? nlohmann::ordered_json(result.reachable) : nlohmann::ordered_json();
    if (greedy) AddGreedyReport(PuzzleSolver::PlayGreedy(*loaded.data, options), report);
    out << report.dump() << "\n";
    if (!result.solvable) return 3;
    return *result.solvable ? 0 : 1;
}
