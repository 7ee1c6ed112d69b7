#pragma once
// `sluice-cli save show [FILE]`: the save's three fields as JSON (the game's
// own save file when no FILE is given). Reading never changes the file.
// `sluice-cli save write FILE [--completed "A,B"] [--last NAME] [--island NAME]`:
// writes a save file; what is not given is as a new game has it.
#include <iosfwd>
#include <string>
#include <vector>

// Exit status: 0 done (--help prints the usage to `out`), 2 for a bad command line or a file that cannot be read
// or written.
int SaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The command's usage lines.
const char* SaveCommandUsage();
