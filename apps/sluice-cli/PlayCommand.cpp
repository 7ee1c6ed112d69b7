#include "apps/sluice-cli/PlayCommand.h"

#include <optional>
#include <ostream>

#include "apps/sluice-cli/Terminal.h"
#include "engine/core/OptionParser.h"
#include "engine/storage/Resources.h"
#include "game/hints/HintController.h"
#include "game/play/PuzzleRun.h"

namespace {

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
    PuzzleRun::Options options = HintController::WithHint();
    const auto fail = [&](const std::string& message) {
        err << "sluice-cli play: " << message << "\nusage:\n" << kUsage << "\n";
        return 2;
    };
    engine::OptionParser parser;
    parser.Help()
        .Value("--moves", [&](const std::string& v) { moves = v; return std::string(); }, "--moves needs a list of steps")
        .Flag("--interactive", [&] { interactive = true; return std::string(); })
        .Number("--dt", [&](double dt) {
            if (dt < kMinDt || dt > kMaxDt) return false;
            options.dt = static_cast<float>(dt);
            return true;
        }, "--dt needs a frame time in seconds, 0.001 to 0.1")
        .Number("--max-seconds", [&](double seconds) {
            if (seconds < 0 || seconds > kMaxSeconds) return false;
            options.maxSeconds = seconds;
            return true;
        }, "--max-seconds needs a number of seconds, 0 to 600")
        .Positional(engine::OptionParser::One(level, "level file"));
    if (std::string problem = parser.Parse(args); !problem.empty()) return fail(problem);
    if (parser.help()) {
        out << "usage:\n" << kUsage << "\n";
        return 0;
    }
    if (level.empty()) return fail("no level file given");
    if (interactive == moves.has_value()) return fail("give either --moves or --interactive");

    // The hint tables the build made, as the game finds them.
    engine::Resources::SetBuiltRootIfUnset(SLUICE_BUILT_CONTENT_DIR);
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
