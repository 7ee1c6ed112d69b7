#pragma once
// `sluice-cli play LEVEL.json (--moves MOVES | --interactive) [--dt S] [--max-seconds S]`
#include <iosfwd>
#include <string>
#include <vector>

// Exit status: 0 for a run that completes (and for --help, which prints the
// usage to `out`), 2 for a bad command line, file or step.
int PlayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The command's usage lines.
const char* PlayCommandUsage();
