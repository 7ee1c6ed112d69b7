#pragma once
#include <ostream>
#include <string>
#include <vector>

// sluice-cli hints DIR --out DIR [--threads N] [--max-states N]: every puzzle
// under DIR gets its hint table (game/hints/HintTable.h), every board
// reachable from its start with its fewest steps to the walk out, written
// to the out folder as <puzzle name>.hints; --threads puzzles at a time
// (the tables are the same whatever the threads). Exit 0 when every table is
// written, 3 when a puzzle's boards are more than the limit (it gets none),
// 2 for bad input (options, folders, a puzzle that does not load).
int HintsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The command's usage lines.
const char* HintsCommandUsage();
