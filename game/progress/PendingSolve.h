#pragma once
// A won puzzle is recorded in the save only once the map (or the last
// ending) is reached again: after the completion screen, and after the whole
// first ending for "7-Apogee". A game closed in between would lose the solve,
// so the win is noted at once in a small file of its own beside the save
// ("pending.json"; the save file's format is shared and stays as it is) and
// settled on the next boot when the normal path never recorded it.
#include <functional>
#include <optional>
#include <string>

class PendingSolve {
public:
    PendingSolve() = delete;

    static constexpr const char* kFileName = "/pending.json";

    struct Win {
        std::string puzzle;
        int steps = 0;  // the winning line's steps, for the best-moves table; 0 unknown
    };

    // Data folder + "/pending.json".
    static std::string FilePath();
    // The player has walked out of `puzzle`: note it before anything else can go wrong.
    static void Note(const std::string& puzzle, int steps);
    // The solve of `puzzle` has been recorded and saved the normal way.
    static void Recorded(const std::string& puzzle);
    // After the save is read at boot: a noted win of a puzzle the game has
    // (`isPuzzle`) that the save does not hold yet is recorded and saved now;
    // any other note is dropped. True when it recorded one.
    static bool Settle(const std::function<bool(const std::string&)>& isPuzzle);
    // What is noted, if anything (a damaged file counts as nothing).
    static std::optional<Win> Read();
};
