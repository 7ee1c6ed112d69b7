#pragma once
// A conversation on a map: speech bubbles with the speaker's portrait and
// voice, paged with "next". It starts once a scene load, after the titles
// and the unlock animation, when its condition on progress holds: the very
// first visit ("None"), the solve of the puzzle it names, or the 49th solve
// ("All"). One the player left the map in the middle of comes back on a
// later visit; the title screen puts it aside until the title is gone.
#include <cstdint>
#include <optional>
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
    // The `levelToBeat` of the conversation started and not read to its end
    // in this run: leaving the map cut it. A newer conversation takes its place.
    static thread_local std::optional<std::string> unfinished;

    engine::Ref<engine::Text> talkText;  // its parent is the speech bubble
    engine::Ref<engine::Image> talkHead;
    engine::Ref<engine::AudioSource> talkSound, submitSound;
    engine::Ref<engine::Button> nextButton;
    std::string levelToBeat = kFirstVisit;
    // Puzzle names: the conversation talks only once `ifSolved` is solved and
    // only while `unlessSolved` is not (empty: no such rule), so a talk can
    // say what is left.
    std::string ifSolved, unlessSolved;
    engine::Ref<engine::GameObject> titlesUI, levelNameUI;
    std::vector<Conversation> dialogue;
    std::int32_t currentIndex = 0;
    // Pages are broken into lines this wide (canvas units); 0 keeps them
    // whole; kLabelWidth: as wide as the label's rectangle is when shown.
    static constexpr float kLabelWidth = -1;
    float lineWidth = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    engine::Sequence WaitForUnlockerAndStart();
    engine::Sequence StartDialogue();
    void Dialogue();
    void ButtonNext();

    // The speech bubble is up.
    bool talking() const;
    // Whether the conversation starts, given the solved count and the puzzle
    // just won (empty: none) once the titles and the unlock are over.
    bool ShouldStart(std::size_t solved, const std::string& justWon) const;
    // Whether this conversation, cut before, comes back at the solved count:
    // the first visit's only while nothing is solved, and with 49 solved
    // only the last talk.
    bool ShouldComeBack(std::size_t solved) const;

private:
    engine::GameObject* Bubble() const;
    bool SolvedRulesHold() const;
    // Shows the bubble with the keys' and pad's focus on "next"; the focus
    // goes back where it was when the conversation closes.
    void ShowBubble();
    void RestoreFocus();

    bool inConversation_ = false;
    engine::Ref<engine::GameObject> focusBefore_;
};
