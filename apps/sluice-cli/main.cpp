// sluice-cli: headless tools over the game's engine.
#include <iostream>
#include <string>
#include <vector>

#include "apps/sluice-cli/PlayCommand.h"
#include "apps/sluice-cli/SaveCommand.h"
#include "game/content/BoardLook.h"
#include "game/content/SoundBank.h"

int main(int argc, char** argv) {
    // Nothing is heard or drawn here: clips keep only their lengths (the null
    // device keeps time from them) and the fixed cells only their bounds.
    SoundBank::KeepLengthsOnly();
    BoardLook::KeepFixedCellBoundsOnly();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "play") return PlayCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "save") return SaveCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    std::cerr << "usage: sluice-cli play LEVEL.json (--moves MOVES | --interactive) [--dt S] [--max-seconds S]\n";
    return 2;
}
