#pragma once
// Places the life of a map from its file's story (docs/ISLANDS.md): the
// citizens and their speech bubble, one conversation per entry, the day and
// night with its light and water, the map's song and the sea's wash, and the
// props. Runs inside the island's scene build, after the menu is made.
#include "game/content/IslandFile.h"

class Menu;

class IslandStoryBuilder {
public:
    IslandStoryBuilder() = delete;

    static constexpr const char* kCitizens = "Citizens";
    static constexpr const char* kProps = "Props";
    static constexpr const char* kBubble = "SpeechBubble";
    static constexpr const char* kNextButton = "NextButton";
    static constexpr const char* kSea = "Sea";
    static constexpr const char* kSun = "Sun";
    static constexpr const char* kAmbientNoise = "AmbientNoise";
    // A citizen's figure and a prop, in map units (a button is 18 across).
    static constexpr float kCitizenHeight = 20;
    static constexpr float kPropSize = 16;

    static void Build(const IslandFile::Data& island, Menu* menu);
};
