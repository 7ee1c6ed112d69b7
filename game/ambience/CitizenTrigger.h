#pragma once
// A conversation on a map: speech bubbles with the speaker's portrait and
// voice, paged with "next". It starts once a scene load, after the titles
// and the unlock animation, when its condition on progress holds: the very
// first visit ("None"), the solve of the puzzle it names, or the 49th solve
// ("All").
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "game/ambience/Conversation.h"

namespace engine {
class AudioSource;
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class CitizenTrigger : public engine::Component {
public:
    static constexpr const char* kFirstVisit = "None";
    static constexpr const char* kAllButOne = "All";
    static constexpr std::size_t kAllButOneCount = 49;

    // A conversation has started in this run; cleared by deleting the save,
    // so a new game hears the introduction again.
    static thread_local bool sawIntro;

    engine::Ref<engine::Text> talkText;  // its parent is the speech bubble
    engine::Ref<engine::Image> talkHead;
    engine::Ref<engine::AudioSource> talkSound, submitSound;
    engine::Ref<engine::Button> nextButton;
    std::string levelToBeat = kFirstVisit;
    engine::Ref<engine::GameObject> titlesUI, levelNameUI;
    std::vector<Conversation> dialogue;
    std::int32_t currentIndex = 0;
    // Pages are broken into lines this wide (canvas units); 0 keeps them
    // whole; kLabelWidth: as wide as the label's rectangle is when shown.
    static constexpr float kLabelWidth = -1;
    float lineWidth = 0;

    void Awake() override;
    void Start() override;
    engine::Sequence WaitForUnlockerAndStart();
    engine::Sequence StartDialogue();
    void Dialogue();
    void ButtonNext();

    // The speech bubble is up.
    bool talking() const;
    // Whether the conversation starts, given the solved count and the puzzle
    // just won (empty: none) once the titles and the unlock are over.
    bool ShouldStart(std::size_t solved, const std::string& justWon) const;

private:
    engine::GameObject* Bubble() const;
};
