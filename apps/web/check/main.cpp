// `sluice-cli check` under node: web_check LEVELS_DIR, the same command,
// rules and messages. The test run proves the shipped puzzles here, on an
// optimised build of the rules, because a sanitizer build walks every
// puzzle's whole space many times slower.
#include <iostream>
#include <string>
#include <vector>

#include "apps/sluice-cli/CheckCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return CheckCommand(args, std::cout, std::cerr);
}
