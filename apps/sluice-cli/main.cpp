// sluice-cli: headless tools over the game's engine.
#include <iostream>
#include <string>
#include <vector>

#include "apps/sluice-cli/CheckCommand.h"
#include "apps/sluice-cli/HintsCommand.h"
#include "apps/sluice-cli/PlayCommand.h"
#include "apps/sluice-cli/SaveCommand.h"
#include "apps/sluice-cli/SessionCommand.h"
#include "apps/sluice-cli/SolveCommand.h"
#include "game/art/BoardLook.h"
#include "game/art/SoundBank.h"

namespace {

using Args = std::vector<std::string>;

// Every command, its usage lines, and the function that runs it. A new
// command is one more row; --help and a bad call print every usage.
struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args& args, std::ostream& out, std::ostream& err);
};

int RunSession(const Args& args, std::ostream& out, std::ostream& err) { return SessionCommand(args, std::cin, out, err); }

const Command kCommands[] = {
    {"play", PlayCommandUsage(), PlayCommand},
    {"save", SaveCommandUsage(), SaveCommand},
    {"session", SessionCommandUsage(), RunSession},
    {"solve", SolveCommandUsage(), SolveCommand},
    {"check", CheckCommandUsage(), CheckCommand},
    {"hints", HintsCommandUsage(), HintsCommand},
};

void PrintUsage(std::ostream& to) {
    to << "usage: sluice-cli COMMAND ...\ncommands:\n";
    for (const Command& command : kCommands) to << command.usage << "\n";
    to << "sluice-cli COMMAND --help shows one command's usage.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing is heard or drawn here: clips keep only their lengths (the null
    // device keeps time from them) and the fixed cells only their bounds.
    SoundBank::KeepLengthsOnly();
    BoardLook::KeepFixedCellBoundsOnly();
    const Args args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << "sluice-cli: no command given\n";
        PrintUsage(std::cerr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    for (const Command& command : kCommands)
        if (args[0] == command.name) return command.run({args.begin() + 1, args.end()}, std::cout, std::cerr);
    std::cerr << "sluice-cli: unknown command '" << args[0] << "'\n";
    PrintUsage(std::cerr);
    return 2;
}
