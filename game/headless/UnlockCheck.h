#pragma once
// The maps' unlock rules played out over every order a player can solve the
// puzzles in, on the rule the map buttons use (ButtonLevel::Opens). A new
// game stands on the map that holds the first puzzle; another map is reached
// through a button named after it once that button is open.
//
// Never stranded: because a solved puzzle never closes a button, some order
// leaves the player stranded exactly when solving everything open, again and
// again from a new game, stops short of all puzzles; that is checked whole.
// Two or three at a time: in every order, a solve opens no new puzzle or two
// or three of them (fewer only once fewer are still shut), until every
// button opens at once. Only a map's first puzzle (no unlockLevels) and the
// first island's last, "7-Apogee", may open alone. That needs the solved
// sets themselves, searched breadth first up to a limit, so the order
// reported is a shortest one.
#include <cstddef>
#include <string>
#include <vector>

#include "game/content/IslandFile.h"

class UnlockCheck {
public:
    UnlockCheck() = delete;

    static constexpr int kFewestNew = 2;
    static constexpr int kMostNew = 3;
    // Groups let a player skip ahead, so the solved sets grow without end; the
    // shortest orders (where a map's shape shows first) are what is searched.
    static constexpr std::size_t kMaxSolvedSets = 50'000;

    struct Report {
        std::size_t puzzles = 0;
        // Puzzles no order ever opens (empty: the player is never stranded).
        std::vector<std::string> neverOpen;
        // An order whose last solve opens too few or too many new puzzles,
        // and the puzzles it opened (empty: none was found).
        std::vector<std::string> badOrder;
        std::vector<std::string> openedByBadOrder;
        // No limit stopped the search: every reachable solved set was seen, or a
        // bad order found.
        bool everyOrder = false;
        std::size_t solvedSets = 0;
    };

    static Report Run(const std::vector<IslandFile::Data>& maps, std::size_t maxSolvedSets = kMaxSolvedSets);
};
