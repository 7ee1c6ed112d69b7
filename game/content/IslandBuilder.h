#pragma once
// Turns an island map file into its scene, placing what a scene author
// would: the map camera ("Main Camera", with WorldMapCamera, the fader and
// a physics raycaster so its buttons can be pressed), the island picture,
// the buttons' parent "LevelButtons" with one ButtonLevel per button in file
// order, "MainUI" (MainMenuBuilder), "LevelSound", "Achievements" with the
// file's lists, and the persistent "Unlocker".
#include <string>
#include <vector>

#include "game/content/IslandFile.h"

class IslandBuilder {
public:
    IslandBuilder() = delete;

    static constexpr const char* kButtonsParent = "LevelButtons";
    // Map buttons' size in world units (the selected one is half as big again).
    static constexpr float kButtonSize = 18.0f;

    static void Build(const IslandFile::Data& island);

    // Registers "Island" and "IslandTwo" from contentDir/islands/; returns
    // the messages of files refused (their scenes are left as they were).
    static std::vector<std::string> RegisterIslandScenes(const std::string& contentDir);
    // The same for one file; "" when registered.
    static std::string RegisterIslandScene(const std::string& path);
};
