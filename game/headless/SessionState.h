#pragma once
// What the player sees and what the game keeps, read from the current world
// as one JSON object: the one description that `sluice-cli session`'s show,
// the web front end's state hook and the tests share.
//
//   scene, time             the active scene; seconds since boot
//   save                    {completed (in order), last, island}
//   prefs                   every stored preference, by key
//   newlyUnlocked, unlocking  the map's unlock state
//   selected                the selected map button's name, or null
//   buttons                 on an island, each button in child order:
//                           {name, state "locked"|"unlocked"|"completed",
//                            interactable, scale, pos}
//   camera                  the main camera's {pos, fov}
//   texts                   every visible text label {name, text}, in draw order
//   controls                every visible control {name, interactable, value
//                           (sliders)}, in draw order
//   focus                   the keyboard and pad's selected control, or null
//   levelPicture            the map's picture of the selected level, or null
//   quit                    the game has been asked to quit
//   achievements            indexes reported in this run, in order
//   log                     log lines since the previous read
//   puzzle                  in a puzzle scene, the board as `sluice-cli play` prints it
#include <cstddef>

#include <nlohmann/json.hpp>

class SessionState {
public:
    // Reading moves the log mark on, so each read reports the lines since the last.
    nlohmann::ordered_json Read();

private:
    std::size_t logRead_ = 0;
};
