#pragma once
#include <ostream>
#include <string>
#include <vector>

// sluice-cli check [DIR]: every puzzle under DIR (content/levels by default)
// loads, is solved by its shipped solution, is proven by the solver with a
// shortest solution as long as its par, shares its board with no other
// puzzle, and has a button on a map (DIR/../islands/*.json) while every
// puzzle button names a puzzle. The maps' unlock rules must never strand a
// player (UnlockCheck) and open two or three puzzles at a time. The rules of
// the measures (PuzzleMeasures, PuzzleLikeness; docs/CONTENT.md) are failures
// too: labels, floor, the hint budget, unlosable puzzles, near-copies,
// closing thirds and the second island's standing. Exit 0 when all hold, 1
// when one does not, 2 for a folder that cannot be read. With --allow-missing
// a button whose puzzle is not made yet is listed, not failed (the game is
// being filled in); --table prints only docs/CONTENT.md's table of measures.
int CheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The command's usage lines.
const char* CheckCommandUsage();
