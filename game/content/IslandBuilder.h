#pragma once
// Turns an island map file into its scene, placing what a scene author
// would: the map camera ("Main Camera", with WorldMapCamera, the fader and
// a physics raycaster so its buttons can be pressed), the island picture,
// the buttons' parent "LevelButtons" with one ButtonLevel per button in file
// order, "MainUI" (MainMenuBuilder), "LevelSound", "Achievements" with the
// lists of every map, and the persistent "Unlocker".
#include <array>
#include <string>
#include <vector>

#include "game/content/IslandFile.h"

class IslandBuilder {
public:
    IslandBuilder() = delete;

    static constexpr const char* kButtonsParent = "LevelButtons";
    // Map buttons' size in world units (the selected one is half as big again).
    static constexpr float kButtonSize = 18.0f;

    // The achievements' level lists, by scene name. Every map carries the
    // lists of all of them, so that a check on either map can report any
    // rule: each area joined over the maps, and each difficulty set as every
    // puzzle whose button bears that mark (the one the player sees).
    struct AchievementLists {
        std::array<std::vector<std::string>, IslandFile::kAreaCount> areas;
        std::array<std::vector<std::string>, IslandFile::kDifficulties.size()> difficulty;
    };
    static AchievementLists ListsOf(const std::vector<IslandFile::Data>& maps);

    static void Build(const IslandFile::Data& island, const AchievementLists& achievements);

    // Registers each map as its scene, each with the lists of all of them.
    static void Register(std::vector<IslandFile::Data> maps);
    // Registers "Island" and "IslandTwo" from contentDir/islands/; returns
    // the messages of files refused (their scenes are left as they were).
    static std::vector<std::string> RegisterIslandScenes(const std::string& contentDir);
};
