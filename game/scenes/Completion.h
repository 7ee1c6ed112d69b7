#pragma once
// The "Complete" scene after a solved puzzle: the level's title, a short
// celebration and the solved count ticking up by one, then a fade and the
// next scene: the island the player came from (where the solve is recorded
// and the unlock animation plays), "Ending" after "7-Apogee", or
// "EndingTwo" after the last of all puzzles. A puzzle solved before skips
// the screen; the back key, or a tap, goes on at once.
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
class Text;
}  // namespace engine

class Completion : public engine::Component {
public:
    static constexpr const char* kLastMainPuzzle = "7-Apogee";
    // With this many solves recorded, the next one is the last of the game.
    static constexpr std::size_t kLastSolveCount = 65;

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::GameObject> completeText;
    engine::Ref<engine::Text> levelCount;
    engine::Ref<engine::GameObject> pipe;
    engine::Ref<engine::GameObject> particles;
    engine::Ref<engine::AudioSource> successToneSource;
    engine::Ref<engine::AudioSource> pipeJoinSource;
    engine::Ref<engine::GameObject> successParticles;
    engine::Ref<engine::GameObject> islandText;
    // Drawn behind the celebration's particles, so it stands in the world.
    engine::Ref<engine::SpriteRenderer> background;
    std::vector<std::shared_ptr<engine::Sprite>> bgImages;

    void Awake() override;
    void Start() override;
    void Update() override;

    engine::Sequence AnimateIt();
    // Chooses and loads the next scene; only the first call acts.
    void LoadScene();

private:
    bool leaving_ = false;
    // Fingers that touched down on this screen.
    std::vector<int> downHere_;

    bool TappedHere();
    // The captions and the size each was authored at; a narrow screen shrinks
    // them to fit its width.
    std::vector<std::pair<engine::Ref<engine::Text>, float>> captions_;
};
