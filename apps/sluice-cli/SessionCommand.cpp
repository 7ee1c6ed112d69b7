#include "apps/sluice-cli/SessionCommand.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <istream>
#include <iterator>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/OptionParser.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Resources.h"
#include "game/play/PuzzleRun.h"
#include "game/headless/SessionRunner.h"

namespace {

constexpr const char* kUsage =
    "  sluice-cli session [--script FILE|-] [--data DIR] [--seed N] [--solutions FILE] [--puzzle FILE]...\n"
    "  commands, one a line ('#' starts a comment): wait S | until SCENE [S] | press NAME | tap X Y |\n"
    "  drag X1 Y1 X2 Y2 N | pinch X Y FROM TO N | key NAME | hold NAME S | slide NAME VALUE |\n"
    "  moves MOVES | solve | show";

constexpr const char* kBadSeed = "--seed needs a whole number from 0 to 4294967295";

namespace fs = std::filesystem;


// The folder the run keeps its files in: the one asked for, or a temporary
// one of its own that goes when the run ends.
class DataFolder {
public:
    ~DataFolder() {
        if (!inUse_) return;
        engine::Paths::SetConfigFolder(previousConfig_);
        engine::Paths::SetDataFolder(previousData_);
        if (temporary_) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }

    // "" or why the folder cannot be used; changes nothing on disk.
    std::string Check(const std::string& asked) {
        if (asked.empty()) return {};
        std::error_code error;
        const fs::path path = fs::absolute(asked, error);
        if (error) return "--data: " + asked + " is not a usable path";
        const fs::file_status status = fs::status(path, error);
        if (fs::exists(status)) {
            if (!fs::is_directory(status)) return "--data: " + asked + " is not a folder";
        } else if (!fs::is_directory(path.parent_path(), error)) {
            return "--data: the folder " + path.parent_path().string() + " does not exist";
        }
        path_ = path.string();
        return {};
    }

    // Makes the folder and points the game's files into it.
    std::string Use() {
        if (path_.empty()) {
            std::string pattern = (fs::temp_directory_path() / "sluice-session-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) return "cannot make a temporary data folder";
            path_ = pattern;
            temporary_ = true;
        } else if (!engine::FileIO::CreateDirectories(path_)) {
            return "--data: cannot make the folder " + path_;
        }
        previousConfig_ = engine::Paths::ConfigFolder();
        previousData_ = engine::Paths::DataFolder();
        engine::Paths::SetConfigFolder(path_);
        engine::Paths::SetDataFolder(path_);
        inUse_ = true;
        return {};
    }

private:
    std::string path_;
    bool temporary_ = false;
    bool inUse_ = false;
    std::string previousConfig_;
    std::string previousData_;
};

// "" or why the file is refused.
std::string ReadSolutions(const std::string& path, std::map<std::string, std::string>& out) {
    const auto text = engine::FileIO::ReadFile(path);
    if (!text) return "--solutions: cannot read " + path;
    const auto document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return "--solutions: " + path + " must be a JSON object of puzzle name -> steps";
    for (const auto& [name, steps] : document.items()) {
        if (!steps.is_string()) return "--solutions: the steps of \"" + name + "\" must be a string";
        if (std::string problem = PuzzleRun::CheckMoves(steps.get<std::string>()); !problem.empty())
            return "--solutions: \"" + name + "\": " + problem;
        out[name] = steps.get<std::string>();
    }
    return {};
}

}  // namespace

const char* SessionCommandUsage() { return kUsage; }

int SessionCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out << "usage:\n" << kUsage << "\n";
        return 0;
    }
    const auto fail = [&](const std::string& message) {
        err << "sluice-cli session: " << message << "\nusage:\n" << kUsage << "\n";
        return 2;
    };
    std::string scriptPath, dataPath, solutionsPath;
    std::vector<std::string> puzzles;
    SessionRunner::Options options;
    engine::OptionParser parser;
    // A path or a file's name: missing or empty is one problem.
    const auto named = [&parser](const char* option, const std::string& problem, std::function<void(const std::string&)> take) {
        parser.Value(option, [problem, take](const std::string& value) {
            if (value.empty()) return problem;
            take(value);
            return std::string();
        }, problem);
    };
    named("--script", "--script needs a path", [&](const std::string& v) { scriptPath = v; });
    named("--data", "--data needs a path", [&](const std::string& v) { dataPath = v; });
    named("--solutions", "--solutions needs a path", [&](const std::string& v) { solutionsPath = v; });
    named("--puzzle", "--puzzle needs a puzzle file", [&](const std::string& v) { puzzles.push_back(v); });
    parser.Value("--seed", [&](const std::string& value) {
        const char* end = value.data() + value.size();
        const auto [ptr, ec] = std::from_chars(value.data(), end, options.seed);
        return value.empty() || ec != std::errc() || ptr != end ? std::string(kBadSeed) : std::string();
    }, kBadSeed);
    if (std::string problem = parser.Parse(args); !problem.empty()) return fail(problem);

    DataFolder folder;
    if (std::string problem = folder.Check(dataPath); !problem.empty()) return fail(problem);
    if (!solutionsPath.empty())
        if (std::string problem = ReadSolutions(solutionsPath, options.solutions); !problem.empty()) return fail(problem);
    std::string script;
    // "-" is standard input, as other tools spell it; no --script at all means the same.
    if (scriptPath.empty() || scriptPath == "-") {
        script.assign(std::istreambuf_iterator<char>(in), {});
    } else if (auto text = engine::FileIO::ReadFile(scriptPath)) {
        script = std::move(*text);
    } else {
        return fail("--script: cannot read " + scriptPath);
    }

    // A developer build runs from its build folder: use the repository's content.
    if (!std::getenv("SLUICE_CONTENT_DIR") && !engine::FileIO::Exists(engine::Resources::Root()))
        engine::Resources::SetRoot(SLUICE_CONTENT_DIR);
    // The level pictures the build drew.
    engine::Resources::SetBuiltRootIfUnset(SLUICE_BUILT_CONTENT_DIR);
    options.contentDir = engine::Resources::Root();

    SessionRunner runner(options);
    for (const std::string& puzzle : puzzles)
        if (std::string problem = runner.AddPuzzle(puzzle); !problem.empty()) return fail("--puzzle: " + problem);
    std::vector<SessionRunner::Command> commands;
    const auto exists = [&runner](const std::string& name) { return runner.SceneExists(name); };
    if (std::string problem = SessionRunner::Parse(script, exists, &commands); !problem.empty()) {
        err << "sluice-cli session: " << problem << "\n";
        return 2;
    }
    if (std::string problem = folder.Use(); !problem.empty()) {
        err << "sluice-cli session: " << problem << "\n";
        return 2;
    }
    return runner.RunAll(commands, out, err);
}
