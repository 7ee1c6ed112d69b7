#pragma once
// `sluice-cli session [--script FILE] [--data DIR] [--seed N] [--solutions FILE] [--puzzle FILE]...`:
// the whole game from "Intro", headless, driven by a script (FILE, or
// standard input; commands in game/headless/SessionRunner.h). The save file
// and preferences live in DIR (DIR/pipe.dat, DIR/preferences.json); without
// --data a fresh temporary folder is used and removed afterwards. --solutions
// names a JSON object of puzzle name -> steps for `solve`, which otherwise
// plays the puzzle file's own `solution`; each --puzzle
// file is played in place of the shipped puzzle of its name.
#include <iosfwd>
#include <string>
#include <vector>

// Exit status: 0 the script ran, 1 a command failed, 2 a bad command line,
// file or script line (nothing has run then).
const char* SessionCommandUsage();
int SessionCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
