#pragma once
// What an island map file says about the life on the map (docs/ISLANDS.md):
// its citizens, their conversations and the ambience (the day's length, the
// boats, buoys, mills, butterflies and huts).
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Vec2.h"

class IslandStory {
public:
    static constexpr const char* kPropKinds[] = {"boat", "buoy", "mill", "butterfly", "hut"};

    struct Citizen {
        std::string look;
        engine::Vec2 at;
        int enableNum = 0;
        int disableNum = 1 << 30;
    };
    struct Page {
        std::string text;  // the English wording, the language tables' key
        std::string look;  // the speaker
        float pitch = 0;   // 0: the speaker's own
    };
    struct Conversation {
        std::string levelToBeat;  // "None", "All" or a button's name
        // Button names: talks only once this one is solved, or only while
        // that one is not (empty: no such rule).
        std::string ifSolved, unlessSolved;
        std::vector<Page> pages;
    };
    struct Prop {
        std::string kind;
        engine::Vec2 at;
        int levelCount = 0;  // there from this many solved puzzles
        float showAfter = -1, hideAfter = -1;  // seconds after the map opens; -1 always
    };

    std::vector<Citizen> citizens;
    std::vector<Conversation> conversations;
    float minutesInDay = 30;
    std::vector<Prop> props;

    // Reads one of the top-level keys this part reads ("citizens",
    // "conversations", "ambience"); false with the problem in `error`
    // ("citizens[0].look: ...").
    bool Read(const std::string& key, const nlohmann::json& value, std::string& error);
    // After the whole file: every conversation names a button, "None" or
    // "All", and its solved rules name buttons.
    bool Check(const std::set<std::string>& buttons, std::string& error) const;
    // The speaker's voice pitch: its own, or the look's.
    static float PitchOf(const Page& page);
};
