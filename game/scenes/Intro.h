#pragma once
// The boot scene's conductor: applies the stored volumes, picks and loads the
// language table, loads the save file, signs in to the game services and
// shows the two logos while the island the player was last on loads behind
// them. The island is let in only once the logos are done.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Sequence.h"

namespace engine {
class AudioMixer;
}

class Intro : public engine::Component {
public:
    // The world's mixer when not set.
    engine::AudioMixer* masterMixer = nullptr;
    // The publisher's and the studio's logos, hidden until their turn.
    engine::Ref<engine::GameObject> tolvaneLogo;
    engine::Ref<engine::GameObject> myLogo;
    // Part of the scene's layout; boot does not touch it.
    engine::Ref<engine::GameObject> loadingText;
    // The logos are still showing; the island waits for this to clear.
    bool isAnimating = true;
    // Whether a scene name is one of the game's puzzles: a win noted before
    // the game closed is settled only for those. Unset, none is settled.
    std::function<bool(const std::string&)> isPuzzle;

    // Boot, on the first frame.
    void Start() override;

    // The sign-in answer. Static: the client may answer after the boot scene
    // has gone.
    static void LoginResult(bool success);
    // Loads the current island straight away (for a scene button).
    void LoadIt();

    engine::Sequence LogoSequence();
    engine::Sequence LoadIsland();

    // The island boot goes to: the saved one, or "Island" when the save names
    // no island we have.
    static std::string IslandToLoad();

    // The island's background load once it has started, else null.
    const std::shared_ptr<engine::AsyncOperation>& islandLoad() const { return islandLoad_; }

private:
    std::shared_ptr<engine::AsyncOperation> islandLoad_;
};
