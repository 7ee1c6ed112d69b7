#include "apps/sluice-cli/HintsCommand.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/OptionParser.h"
#include "engine/core/PrintableText.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "game/content/LevelFile.h"
#include "game/hints/PuzzleSolver.h"
#include "game/hints/HintTable.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "  sluice-cli hints DIR --out DIR [--threads N] [--max-states N]\n"
    "       writes each puzzle's hint table (OUT/<puzzle name>.hints): every board reachable from its\n"
    "       start and its fewest steps to the walk out; exit 0 all written, 3 a puzzle over\n"
    "       --max-states boards (2000000) gets none, 2 bad input";

struct Made {
    int status = 0;
    std::string said, error;
};

Made MakeTable(const fs::path& path, const std::string& to, const PuzzleSolver::Options& options) {
    Made made;
    std::ostringstream out, err;
    const LevelFile::Result loaded = LevelFile::Load(path.string());
    if (!loaded.ok()) {
        made.error = loaded.error + "\n";
        made.status = 2;
        return made;
    }
    const LevelFile::Data& level = *loaded.data;
    // The table is named by the puzzle, and must land in --out itself.
    if (!engine::FileIO::IsPlainFileName(level.name)) {
        made.error = path.filename().string() + ": name: '" + engine::PrintableText(level.name) +
                     "' is not a plain file name; no table\n";
        made.status = 2;
        return made;
    }
    const PuzzleSolver::Result found = PuzzleSolver::Solve(level, options);
    if (found.distances.empty()) {
        err << level.name << ": more than " << options.maxStates << " boards; no table\n";
        made.error = err.str();
        made.status = 3;
        return made;
    }
    const HintTable table = HintTable::FromDistances(level, found.distances);
    const std::string bytes = table.Bytes();
    const fs::path file = fs::path(to) / (level.name + HintTable::kExtension);
    if (!engine::FileIO::WriteFileAtomic(file.string(), bytes)) {
        made.error = "sluice-cli hints: cannot write " + file.string() + "\n";
        made.status = 2;
        return made;
    }
    const auto deadEnds = std::count_if(found.distances.begin(), found.distances.end(),
                                        [](const PuzzleSolver::Distance& d) { return d.steps == PuzzleSolver::kDeadEnd; });
    out << level.name << ": " << found.distances.size() << " boards, " << deadEnds << " dead ends, "
        << table.leftOut() << " left out, " << bytes.size() << " bytes, " << found.seconds << " s\n";
    made.said = out.str();
    return made;
}

}  // namespace

const char* HintsCommandUsage() { return kUsage; }

int HintsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> in;
    std::string to;
    PuzzleSolver::Options options;
    options.countAll = true;
    options.distances = true;
    int threads = 1;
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
        .Whole("--threads", [&](long long count) {
            if (count < 1 || count > static_cast<long long>(cores) * 4) return false;
            threads = static_cast<int>(count);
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

    const std::vector<fs::path> files = LevelFile::FilesIn(*in);
    if (files.empty()) return fail("no puzzles in " + *in);

    // Puzzles are shared out among the threads, each searched on one: most
    // are too small for a search to gain from more. Each thread has its own
    // world; what a puzzle says is printed in file order.
    std::vector<Made> made(files.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < files.size(); i = next.fetch_add(1)) {
            made[i] = MakeTable(files[i], to, options);
            engine::World::Reset();
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min<int>(threads, static_cast<int>(files.size())); ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    int status = 0;
    for (const Made& m : made) {
        out << m.said;
        err << m.error;
        // Bad input outranks a limit.
        if (m.status == 2 || (m.status == 3 && status == 0)) status = m.status;
    }
    return status;
}
