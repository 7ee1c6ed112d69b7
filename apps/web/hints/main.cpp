// Makes the puzzles' hint tables under node when no native build has made
// them (a sanitizer build makes none): web_hints LEVELS_DIR --out DIR, the
// same command and tables as `sluice-cli hints`, on one thread.
#include <iostream>
#include <string>
#include <vector>

#include "apps/sluice-cli/HintsCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return HintsCommand(args, std::cout, std::cerr);
}
