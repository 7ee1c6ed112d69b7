#include "apps/sluice-cli/SaveCommand.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/OptionParser.h"
#include "engine/storage/FileIO.h"
#include "game/progress/PuzzleData.h"
#include "game/progress/SaveData.h"

namespace {

constexpr const char* kUsage =
    "  sluice-cli save show [FILE]\n"
    "  sluice-cli save write FILE [--completed \"NAME,NAME,...\"] [--last NAME] [--island NAME]";

struct Failure {
    std::ostream& err;
    int operator()(const std::string& message) const {
        err << "sluice-cli save: " << message << "\nusage:\n" << kUsage << "\n";
        return 2;
    }
};

nlohmann::json OptionalText(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

int Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Failure fail{err};
    if (args.size() > 1) return fail("show takes at most one file");
    std::optional<std::string> given;
    if (std::string problem = engine::OptionParser().Positional(engine::OptionParser::One(given, "file")).Parse(args);
        !problem.empty())
        return fail(problem);
    const std::string path = given.value_or(SaveData::SaveFilePath());

    if (!engine::FileIO::Exists(path)) {
        err << "sluice-cli save: no save file at " << path << "\n";
        return 2;
    }
    if (!engine::FileIO::IsRegularFile(path)) {
        err << "sluice-cli save: " << path << " is not a regular file\n";
        return 2;
    }
    std::optional<std::string> bytes = engine::FileIO::ReadFile(path);
    if (!bytes) {
        err << "sluice-cli save: cannot read " << path << "\n";
        return 2;
    }
    std::string why;
    std::optional<PuzzleData> data = PuzzleData::Deserialize(*bytes, &why);
    if (!data) {
        err << "sluice-cli save: " << path << " is not a readable save file: " << why << "\n";
        return 2;
    }
    nlohmann::ordered_json shown;
    shown["completedPuzzles"] = data->completedPuzzles;
    shown["lastPuzzlePlayed"] = OptionalText(data->lastPuzzlePlayed);
    shown["currentIsland"] = OptionalText(data->currentIsland);
    // Names come from a file; bytes that are not UTF-8 are shown replaced
    // rather than stopping the dump.
    out << shown.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    if (list.empty()) return names;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        names.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

int Write(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Failure fail{err};
    std::optional<std::string> path;
    std::optional<std::string> completed, last, island;
    engine::OptionParser parser;
    for (const auto& entry : {std::pair{"--completed", &completed}, {"--last", &last}, {"--island", &island}}) {
        const std::string name = entry.first;
        std::optional<std::string>* option = entry.second;
        parser.Value(name, [option, twice = name + " given twice"](const std::string& value) {
            if (*option) return twice;
            *option = value;
            return std::string();
        }, name + " needs a value");
    }
    parser.Positional(engine::OptionParser::One(path, "file"));
    if (std::string problem = parser.Parse(args); !problem.empty()) return fail(problem);
    if (!path) return fail("write needs the file to write");
    // Folders are made for the game's own save, never for a path typed here.
    if (const std::string folder = engine::FileIO::ParentFolder(*path); !engine::FileIO::FolderExists(folder)) {
        err << "sluice-cli save: no folder " << folder << " to write " << *path << " in\n";
        return 2;
    }

    // As a new game has it, unless told otherwise.
    PuzzleData data;
    data.currentIsland = island.value_or(SaveData::kFirstIsland);
    data.lastPuzzlePlayed = last;
    if (completed) {
        for (std::string& name : SplitNames(*completed)) {
            if (name.empty()) return fail("--completed has an empty puzzle name");
            if (std::find(data.completedPuzzles.begin(), data.completedPuzzles.end(), name) !=
                data.completedPuzzles.end())
                return fail("--completed names '" + name + "' twice; the game records each puzzle once");
            data.completedPuzzles.push_back(std::move(name));
        }
    }

    std::string why;
    std::optional<std::string> bytes = data.Serialize(&why);
    if (!bytes) {
        err << "sluice-cli save: cannot encode the save: " << why << "\n";
        return 2;
    }
    if (!engine::FileIO::WriteFileAtomic(*path, *bytes)) {
        err << "sluice-cli save: cannot write " << *path << "\n";
        return 2;
    }
    out << "wrote " << *path << " (" << data.completedPuzzles.size() << " puzzles solved)\n";
    return 0;
}

}  // namespace

const char* SaveCommandUsage() { return kUsage; }

int SaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Failure fail{err};
    if (args.empty()) return fail("show or write?");
    if (args[0] == "--help" || args[0] == "-h") {
        out << "usage:\n" << kUsage << "\n";
        return 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "show") return Show(rest, out, err);
    if (args[0] == "write") return Write(rest, out, err);
    return fail("unknown save command " + args[0]);
}
