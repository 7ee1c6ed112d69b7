#pragma once
// The game's scene table: the boot scene "Intro" at build position 0 and
// every other scene the game loads by name. Scenes whose content is built
// elsewhere get a stand-in here (a "Main Camera" with its fader) so every
// load in the scene flow lands somewhere; registering the real builder under
// the same name later replaces the stand-in and keeps its position.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

class BootScenes {
public:
    BootScenes() = delete;

    static constexpr const char* kIntro = "Intro";
    // In build order after "Intro"; "Island" is position 1.
    static constexpr std::array<std::string_view, 8> kSceneFlow = {
        "Island", "IslandTwo", "Complete", "Ending", "EndingTwo", "Credits", "menu-letterbox", "all_scenes-withDLC",
    };

    // "Intro" or a scene of kSceneFlow: the game's own scenes, which no
    // puzzle may be named as.
    static bool IsOwnScene(std::string_view name);

    // Registers "Intro" (replacing any earlier builder) and a stand-in for
    // each scene of kSceneFlow that is not registered yet. Call it first in a
    // new world so "Intro" gets position 0.
    static void RegisterBootScenes();
    // RegisterBootScenes, then the island maps of contentDir/islands/, the
    // completion screen and one scene per puzzle listed in
    // contentDir/levels/index.json; returns the files refused.
    static std::vector<std::string> RegisterGameScenes(const std::string& contentDir);

    // The registered scene names nearest to `name` (case and a few typing
    // slips apart), nearest first, at most `count`: what a mistyped name
    // most likely meant.
    static std::vector<std::string> NamesLike(const std::string& name, std::size_t count = 3);

    // The boot scene's objects: camera, logos, the persistent music player
    // and the Intro conductor. Runs inside a scene build.
    static void BuildIntro();
    // A scene whose real content comes later: a "Main Camera" with a fader.
    static void BuildStandIn();
    // A loading screen (fader cover, picture, three dots and a bar) added to
    // the current scene; returns the object carrying its Loading.
    static engine::GameObject* BuildLoadingScreen();
};
