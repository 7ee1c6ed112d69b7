#pragma once
// How the puzzle in the current world stands, as the headless readers report
// it, read in one place: the board drawn as text and the JSON state both take
// the goal's progress, the exit and the undo state from here.
namespace engine {
class World;
}  // namespace engine

struct BoardStatus {
    int endsWet = 0;   // end pipes with water in them
    int endCount = 0;  // all end pipes
    bool exitOpen = false;
    int undoIndex = 0;  // the level's undo cursor
    bool canUndo = true;
    bool won = false;  // the win sequence has started

    static BoardStatus Read(const engine::World& world);
};
