#pragma once
// The island maps' and the completion screen's pictures, drawn in code and
// registered by name in the texture library: the level buttons' locked, open
// and solved icons and their glow, the four difficulty marks, the two
// islands, the completion screen's backgrounds and its joined pipe.
#include <array>

class MapPictures {
public:
    MapPictures() = delete;

    static constexpr const char* kLocked = "map/button-locked";
    static constexpr const char* kUnlocked = "map/button-open";
    static constexpr const char* kCompleted = "map/button-solved";
    static constexpr const char* kIslandButton = "map/button-island";
    static constexpr const char* kGlow = "map/button-glow";
    static constexpr std::array<const char*, 4> kDifficulty = {"map/difficulty-easy", "map/difficulty-medium",
                                                               "map/difficulty-hard", "map/difficulty-expert"};
    static constexpr const char* kTrailDot = "map/trail-dot";
    static constexpr const char* kIsland = "map/island";
    static constexpr const char* kIslandTwo = "map/island-two";
    static constexpr std::array<const char*, 3> kCompleteBackgrounds = {"complete/dawn", "complete/lagoon",
                                                                        "complete/dusk"};
    static constexpr const char* kPipe = "complete/pipe";
    static constexpr const char* kBubble = "complete/bubble";
    // The in-level menu button's closed and open icons.
    static constexpr const char* kHamburger = "ui/menu-closed";
    static constexpr const char* kCross = "ui/menu-open";

    // Draws any picture the current world's library lacks.
    static void Register();
};
