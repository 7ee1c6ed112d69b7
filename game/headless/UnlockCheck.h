#pragma once
// The maps' unlock rules played out over every order a player can solve the
// puzzles in, on the rule the map buttons use (ButtonLevel::Opens). A new
// game stands on the map that holds the first puzzle; another map is reached
// through a button named after it once that button is open.
//
// Never stranded: because a solved puzzle never closes a button, some order
// leaves the player stranded exactly when solving everything open, again and
// again from a new game, stops short of all puzzles; that is checked whole.
// Open at once: from the first solve until every button is open, every order
// keeps two or three unsolved puzzles open (fewer only once fewer are left).
// That needs the solved sets themselves, searched breadth first up to a
// limit, so the order reported is a shortest one.
#include <cstddef>
#include <string>
#include <vector>

#include "game/content/IslandFile.h"

class UnlockCheck {
public:
    UnlockCheck() = delete;

    static constexpr int kFewestOpen = 2;
    static constexpr int kMostOpen = 3;
    static constexpr std::size_t kMaxSolvedSets = 500'000;

    struct Report {
        std::size_t puzzles = 0;
        // Puzzles no order ever opens (empty: the player is never stranded).
        std::vector<std::string> neverOpen;
        // An order that leaves too few or too many puzzles open, and those open
        // after it (empty: none was found).
        std::vector<std::string> badOrder;
        std::vector<std::string> openAfterBadOrder;
        // No limit stopped the search: every reachable solved set was seen, or a
        // bad order found.
        bool everyOrder = false;
        std::size_t solvedSets = 0;
    };

    static Report Run(const std::vector<IslandFile::Data>& maps, std::size_t maxSolvedSets = kMaxSolvedSets);
};
