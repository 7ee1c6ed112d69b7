#pragma once
// The scenes that end the game: "Ending" (the keeper's thanks, then the
// credits), "Credits" (panels on a timetable, naming the people and the
// libraries the game is made with) and "EndingTwo" (pictures, then the
// island's title again).
#include <string>

#include "engine/scene/Scenes.h"

class EndingScenes {
public:
    EndingScenes() = delete;

    // The keeper's lines in the first ending, as keys of the language table.
    static const char* const kDialogue[3];

    // The builder of one of these scenes, or an empty one for another name.
    static engine::SceneBuilder BuilderFor(const std::string& sceneName);

    static void BuildEnding();
    static void BuildCredits();
    static void BuildEndingTwo();
};
