#include "apps/sluice-cli/SolveCommand.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/OptionParser.h"
#include "game/content/LevelFile.h"
#include "game/content/PuzzleSolver.h"

namespace {

constexpr const char* kUsage =
    "  sluice-cli solve LEVEL.json [--max-states N] [--seconds S] [--threads N]\n"
    "       a shortest solution on the game's own rules, as JSON {solvable, moves, steps, pushes,\n"
    "       states, seconds}; exit 0 solved, 1 proven unsolvable, 3 stopped by a limit, 2 bad input";

}  // namespace

nlohmann::ordered_json SolveReport(const PuzzleSolver::Result& result) {
    nlohmann::ordered_json out;
    out["solvable"] = result.solvable ? nlohmann::ordered_json(*result.solvable) : nlohmann::ordered_json();
    out["moves"] = result.moves;
    out["steps"] = result.moves.size();
    out["pushes"] = result.pushes;
    out["states"] = result.states;
    out["seconds"] = std::round(result.seconds * 1000.0) / 1000.0;
    return out;
}

const char* SolveCommandUsage() { return kUsage; }

int SolveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string level;
    PuzzleSolver::Options options;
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
    out << SolveReport(result).dump() << "\n";
    if (!result.solvable) return 3;
    return *result.solvable ? 0 : 1;
}
