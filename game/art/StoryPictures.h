#pragma once
// The teaching hints', the citizens' and the map props' pictures, drawn in
// code and registered by name in the texture library: the pointing finger,
// the undo prompt, the first move's arrows, the hint pictures, each look of
// citizen (front, side and portrait), the speech bubble, and the boats,
// buoys, mills and butterflies of the maps.
#include <string>

class StoryPictures {
public:
    StoryPictures() = delete;

    static constexpr const char* kFinger = "story/finger";
    static constexpr const char* kUndoPrompt = "story/undo-prompt";
    static constexpr const char* kArrow = "story/arrow";
    static constexpr const char* kBubble = "story/bubble";
    static constexpr const char* kNext = "story/next";
    static constexpr const char* kBoat = "props/boat";
    static constexpr const char* kBuoy = "props/buoy";
    static constexpr const char* kMill = "props/mill";
    static constexpr const char* kButterflyOpen = "props/butterfly-open";
    static constexpr const char* kButterflyClosed = "props/butterfly-closed";
    static constexpr const char* kHut = "props/hut";
    static constexpr const char* kLooks[] = {"keeper", "fisher", "child"};

    // "story/hint-push" and so on, for LevelStory's picture names.
    static std::string Hint(const std::string& name);
    // A citizen's figure facing the viewer or looking left, and its portrait.
    static std::string Front(const std::string& look);
    static std::string Side(const std::string& look);
    static std::string Portrait(const std::string& look);
    static bool KnownLook(const std::string& look);

    // Draws any picture the current world's library lacks.
    static void Register();
};
