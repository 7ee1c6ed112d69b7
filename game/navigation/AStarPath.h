#pragma once
// Touch navigation of a level. For now it holds only the shared gates that
// the level, the player and the buttons read: touches and moves are refused
// while the menu is open, the player walks in or out, or the puzzle is won.
#include "engine/scene/Component.h"

class AStarPath : public engine::Component {
public:
    static thread_local bool isPaused;
    static thread_local bool solvedPuzzle;
    static thread_local bool isProcessing;
    static thread_local bool isExiting;
    // A level starts with the walk-in, so touches wait for it.
    static thread_local bool isEntering;
};
