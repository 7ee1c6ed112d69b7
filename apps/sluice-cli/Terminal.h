#pragma once
// Terminal play: the board is drawn as text after every step; arrows or WASD
// move, q quits.
#include <string>

#include "game/play/PuzzleRun.h"

// Plays the already opened run on stdin/stdout; returns the exit status.
int PlayInTerminal(PuzzleRun& run);
