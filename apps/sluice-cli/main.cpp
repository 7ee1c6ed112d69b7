// sluice-cli: headless tools over the game's engine.
#include <iostream>
#include <string>
#include <vector>

#include "apps/sluice-cli/CheckCommand.h"
#include "apps/sluice-cli/PlayCommand.h"
#include "apps/sluice-cli/SaveCommand.h"
#include "apps/sluice-cli/SolveCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "play") return PlayCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "save") return SaveCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "solve") return SolveCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "check") return CheckCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    std::cerr << "usage: sluice-cli play LEVEL.json (--moves MOVES | --interactive) [--dt S] [--max-seconds S]\n"
                 "       sluice-cli solve LEVEL.json [--max-states N] [--seconds S] [--threads N]\n"
                 "       sluice-cli check [DIR]\n";
    return 2;
}
