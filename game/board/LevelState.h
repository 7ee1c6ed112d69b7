#pragma once
// What the whole level shares beyond its components' own fields: the gates
// that switch touch and keys off while the level walks the player in or out,
// is won or is paused, and a switch's word to the touch navigation. One per
// level, held by its controller (`GameHud::level`) and asked through the
// `gameHud` reference each component has; a new level starts with a fresh
// one, so no flag needs a reset of its own, and a hint's world has its own.
struct LevelState {
    // The touch navigation's gates.
    bool isPaused = false;      // the in-level menu is open: touches ignored
    bool solvedPuzzle = false;  // the win sequence runs: every input off
    bool isProcessing = false;  // a tapped walk is under way
    bool isExiting = false;     // the player is walked out through the open exit
    bool isEntering = true;     // the walk-in runs; a level begins with it
    // The player has just stepped onto a switch; the touch navigation takes it.
    bool onSwitch = false;
};
