#include "apps/sluice-cli/HintsCommand.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/core/OptionParser.h"
#include "engine/storage/FileIO.h"
#include "game/content/LevelFile.h"
#include "game/content/PuzzleSolver.h"
#include "game/navigation/HintTable.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "  sluice-cli hints DIR --out DIR [--threads N] [--max-states N]\n"
    "       writes each puzzle's hint table (OUT/<puzzle name>.hints): every board reachable from its\n"
    "       start and its fewest steps to the walk out; exit 0 all written, 3 a puzzle over\n"
    "       --max-states boards (2000000) gets none, 2 bad input";

}  // namespace

const char* HintsCommandUsage() { return kUsage; }

int HintsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> in;
    std::string to;
    PuzzleSolver::Options options;
    options.countAll = true;
    options.distances = true;
    const auto fail = [&](const std::string& message) {
        err << "sluice-cli hints: " << message << "\nusage:\n" << kUsage << "\n";
        return 2;
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    engine::OptionParser parser;
    parser.Help()
        .Value("--out", [&](const std::string& folder) {
            if (folder.empty()) return std::string("--out needs a folder");
            to = folder;
            return std::string();
        }, "--out needs a folder")
        .Whole("--threads", [&](long long threads) {
            if (threads < 1 || threads > static_cast<long long>(cores) * 4) return false;
            options.threads = static_cast<int>(threads);
            return true;
        }, "--threads needs a whole number from 1 to " + std::to_string(cores * 4))
        .Whole("--max-states", [&](long long states) {
            if (states < 1) return false;
            options.maxStates = static_cast<std::size_t>(states);
            return true;
        }, "--max-states needs a whole number of boards, 1 or more")
        .Positional(engine::OptionParser::One(in, "puzzle folder"));
    if (std::string problem = parser.Parse(args); !problem.empty()) return fail(problem);
    if (parser.help()) {
        out << "usage:\n" << kUsage << "\n";
        return 0;
    }
    if (!in) return fail("no puzzle folder given");
    if (to.empty()) return fail("no --out folder given");
    std::error_code ec;
    if (!fs::is_directory(*in, ec)) return fail(*in + " is not a folder");
    fs::create_directories(to, ec);
    if (!fs::is_directory(to, ec)) return fail("cannot make the folder " + to);

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(*in, ec))
        if (entry.path().extension() == ".json" && entry.path().filename() != "index.json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) return fail("no puzzles in " + *in);

    int status = 0;
    for (const fs::path& path : files) {
        const LevelFile::Result loaded = LevelFile::Load(path.string());
        if (!loaded.ok()) {
            err << loaded.error << "\n";
            status = 2;
            continue;
        }
        const LevelFile::Data& level = *loaded.data;
        const PuzzleSolver::Result found = PuzzleSolver::Solve(level, options);
        if (found.distances.empty()) {
            err << level.name << ": more than " << options.maxStates << " boards; no table\n";
            if (status == 0) status = 3;
            continue;
        }
        const HintTable table = HintTable::FromDistances(level, found.distances);
        const std::string bytes = table.Bytes();
        const fs::path file = fs::path(to) / (level.name + HintTable::kExtension);
        if (!engine::FileIO::WriteFileAtomic(file.string(), bytes)) {
            err << "sluice-cli hints: cannot write " << file.string() << "\n";
            status = 2;
            continue;
        }
        const auto deadEnds = std::count_if(found.distances.begin(), found.distances.end(),
                                            [](const PuzzleSolver::Distance& d) { return d.steps == PuzzleSolver::kDeadEnd; });
        out << level.name << ": " << found.distances.size() << " boards, " << deadEnds << " dead ends, "
            << table.leftOut() << " left out, " << bytes.size() << " bytes, " << found.seconds << " s\n";
    }
    return status;
}
