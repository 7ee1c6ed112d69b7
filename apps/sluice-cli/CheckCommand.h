#pragma once
#include <ostream>
#include <string>
#include <vector>

// sluice-cli check [DIR]: every puzzle under DIR (content/levels by default)
// loads, is solved by its shipped solution, is proven by the solver with a
// shortest solution as long as its par, shares its board with no other
// puzzle, and has a button on a map (DIR/../islands/*.json) while every
// puzzle button names a puzzle. Exit 0 when all hold, 1 when one does not,
// 2 for a folder that cannot be read. With --allow-missing a button whose
// puzzle is not made yet is listed, not failed (the game is being filled in).
// The maps' unlock rules must never strand a player (UnlockCheck); orders
// that leave other than two or three puzzles open, and an area's last third
// that is short or beaten by the greedy player, are warnings.
int CheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The command's usage lines.
const char* CheckCommandUsage();
