#include "apps/sluice-cli/PlayCommand.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>

#include "apps/sluice-cli/Terminal.h"
#include "engine/core/ParseNumber.h"
#include "game/headless/PuzzleRun.h"

namespace {

using engine::ParseNumber;

// Bounds of a run: frames of 1 ms to 0.1 s, and at most ten minutes of game
// time, so a run always ends (at most 600 000 frames).
constexpr double kMinDt = 0.001;
constexpr double kMaxDt = 0.1;
constexpr double kMaxSeconds = 600;

constexpr const char* kUsage =
    "  sluice-cli play LEVEL.json --moves MOVES [--dt SECONDS] [--max-seconds SECONDS]\n"
    "  sluice-cli play LEVEL.json --interactive\n"
    "       --dt is the frame time, 0.001 to 0.1 (default 1/60); --max-seconds the game time\n"
    "       a run may take, 0 to 600 (default 60)\n"
    "       steps: L R U D (arrow press), . (one second), T<col>,<row>; (tap a cell),\n"
    "       S<col>,<row>,<L|R|U|D>,<n>; (swipe from a cell n cells on), P (tap the player),\n"
    "       z (tap undo), Z (hold undo until the board is idle), r (tap restart), y (tap redo), h (a hint)";

}  // namespace

const char* PlayCommandUsage() { return kUsage; }

int PlayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string level;
    std::optional<std::string> moves;
    bool interactive = false;
    PuzzleRun::Options options;
    const auto fail = [&](const std::string& message) {
        err << "sluice-cli play: " << message << "\nusage:\n" << kUsage << "\n";
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            out << "usage:\n" << kUsage << "\n";
            return 0;
        } else if (a == "--moves") {
            if (!hasValue) return fail("--moves needs a list of steps");
            moves = args[++i];
        } else if (a == "--interactive") {
            interactive = true;
        } else if (a == "--dt") {
            const auto v = hasValue ? ParseNumber(args[++i]) : std::nullopt;
            if (!v || *v < kMinDt || *v > kMaxDt) return fail("--dt needs a frame time in seconds, 0.001 to 0.1");
            options.dt = static_cast<float>(*v);
        } else if (a == "--max-seconds") {
            const auto v = hasValue ? ParseNumber(args[++i]) : std::nullopt;
            if (!v || *v < 0 || *v > kMaxSeconds) return fail("--max-seconds needs a number of seconds, 0 to 600");
            options.maxSeconds = *v;
        } else if (a.rfind("--", 0) == 0) {
            return fail("unknown option " + a);
        } else if (level.empty()) {
            level = a;
        } else {
            return fail("one level file only (got '" + level + "' and '" + a + "')");
        }
    }
    if (level.empty()) return fail("no level file given");
    if (interactive == moves.has_value()) return fail("give either --moves or --interactive");

    if (interactive) {
        PuzzleRun run(options);
        if (std::string problem = run.Open(level); !problem.empty()) {
            err << problem << "\n";
            return 2;
        }
        run.Settle();
        return PlayInTerminal(run);
    }
    const PuzzleRun::Outcome outcome = PuzzleRun::Play(level, *moves, options);
    (outcome.exitCode == 0 ? out : err) << outcome.text << "\n";
    return outcome.exitCode;
}
