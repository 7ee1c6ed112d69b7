#include "game/ambience/CitizenTrigger.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Utf8.h"
#include "engine/core/WorldReset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localisation/TextManager.h"
#include "game/progress/ButtonLevel.h"
#include "game/progress/SaveData.h"
#include "game/progress/Unlocker.h"

SLUICE_WORLD_STATIC(CitizenTrigger::sawIntro, false);
SLUICE_WORLD_STATIC(CitizenTrigger::unfinished);

namespace {

// A new game owes no conversation, and meets the citizens afresh.
const SaveData::DeleteHook deleteUnfinished([] { CitizenTrigger::unfinished.reset(); });
const SaveData::DeleteHook forgetIntro([] { CitizenTrigger::sawIntro = false; });

bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

// Breaks a page into lines no wider than `width` as the label measures them:
// at spaces, and between any two characters of scripts written without them.
std::string Wrap(engine::Text& label, const std::string& text, float width) {
    struct Unit {
        std::string text;
        bool spaceBefore;
    };
    std::vector<Unit> units;
    bool space = false, lastIdeograph = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const uint32_t c = engine::NextCodePoint(text, i);
        if (c == ' ' || c == '\n') {
            space = true;
            continue;
        }
        const bool ideograph = c >= 0x2E80;
        if (units.empty() || space || ideograph || lastIdeograph)
            units.push_back({text.substr(start, i - start), space && !units.empty()});
        else
            units.back().text += text.substr(start, i - start);
        space = false;
        lastIdeograph = ideograph;
    }
    std::string out, line;
    for (const Unit& u : units) {
        std::string candidate = line.empty() ? u.text : line + (u.spaceBefore ? " " : "") + u.text;
        label.text = candidate;
        if (!line.empty() && label.preferredWidth() > width) {
            out += line + "\n";
            line = u.text;
        } else {
            line = std::move(candidate);
        }
    }
    return out + line;
}
}  // namespace

engine::GameObject* CitizenTrigger::Bubble() const {
    engine::Text* text = talkText.get();
    if (!text) return nullptr;
    engine::Transform* parent = text->transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

bool CitizenTrigger::talking() const {
    const engine::GameObject* bubble = Bubble();
    return bubble && bubble->activeSelf();
}

void CitizenTrigger::Awake() {
    if (engine::GameObject* bubble = Bubble()) bubble->SetActive(false);
}

void CitizenTrigger::Start() {
    const auto& done = SaveData::completedPuzzles;
    const auto& won = Unlocker::newlyUnlockedLevel;
    // A puzzle won again is already on the list: nothing new to talk about,
    // though a conversation cut before may come back.
    if (won && std::find(done.begin(), done.end(), *won) != done.end() && unfinished != levelToBeat) return;
    StartSequence(WaitForUnlockerAndStart());
}

void CitizenTrigger::Update() {
    engine::GameObject* bubble = Bubble();
    if (!inConversation_ || !bubble) return;
    const bool title = Shown(titlesUI);
    if (title && bubble->activeSelf()) {
        bubble->SetActive(false);
        if (engine::AudioSource* voice = talkSound.get()) voice->Stop();
    } else if (!title && !bubble->activeSelf()) {
        ShowBubble();
        Dialogue();
    }
}

bool CitizenTrigger::SolvedRulesHold() const {
    const auto& done = SaveData::completedPuzzles;
    const auto solved = [&done](const std::string& name) { return std::find(done.begin(), done.end(), name) != done.end(); };
    return (ifSolved.empty() || solved(ifSolved)) && (unlessSolved.empty() || !solved(unlessSolved));
}

bool CitizenTrigger::ShouldStart(std::size_t solved, const std::string& justWon) const {
    if (!SolvedRulesHold()) return false;
    const bool all = levelToBeat == kAllButOne;
    if (!all && solved == kAllButOneCount) return false;
    if (!justWon.empty() && justWon == levelToBeat) return true;
    if (levelToBeat == kFirstVisit && justWon.empty() && solved == 0 && !sawIntro) return true;
    return all && !justWon.empty() && solved == kAllButOneCount;
}

bool CitizenTrigger::ShouldComeBack(std::size_t solved) const {
    if (unfinished != levelToBeat || !SolvedRulesHold()) return false;
    if (levelToBeat == kFirstVisit) return solved == 0;
    return levelToBeat == kAllButOne || solved != kAllButOneCount;
}

engine::Sequence CitizenTrigger::WaitForUnlockerAndStart() {
    co_await engine::EndOfFrame();
    while (Shown(titlesUI) || Unlocker::unlocking) co_await engine::NextFrame();
    const std::size_t solved = SaveData::completedPuzzles.size();
    if (ShouldStart(solved, Unlocker::newlyUnlockedLevel.value_or(""))) {
        co_await StartDialogue();
        co_return;
    }
    if (!ShouldComeBack(solved)) co_return;
    // News comes first: a conversation this visit brings starts in this frame
    // and takes the cut one's place.
    co_await engine::NextFrame();
    if (unfinished == levelToBeat && !Shown(titlesUI)) co_await StartDialogue();
}

engine::Sequence CitizenTrigger::StartDialogue() {
    sawIntro = true;
    unfinished = levelToBeat;
    if (engine::Button* next = nextButton.get()) {
        const engine::Ref<CitizenTrigger> self(this);
        next->onClick.AddListener([self] {
            if (CitizenTrigger* c = self.get()) c->ButtonNext();
        });
    }
    co_await engine::EndOfFrame();
    if (engine::GameObject* panel = levelNameUI.get()) panel->SetActive(false);
    inConversation_ = true;
    focusBefore_.Reset();
    ShowBubble();
    currentIndex = 0;
    Dialogue();
}

void CitizenTrigger::ShowBubble() {
    if (engine::GameObject* bubble = Bubble()) bubble->SetActive(true);
    engine::EventSystem* events = engine::EventSystem::current();
    engine::Button* next = nextButton.get();
    if (!events || !next) return;
    if (engine::GameObject* focused = events->currentSelectedGameObject(); focused && focused != &next->gameObject())
        focusBefore_ = focused;
    events->SetSelectedGameObject(&next->gameObject());
}

void CitizenTrigger::RestoreFocus() {
    engine::EventSystem* events = engine::EventSystem::current();
    engine::GameObject* before = focusBefore_.get();
    const engine::Button* next = nextButton.get();
    if (!events || !before || !before->activeInHierarchy()) return;
    if (next && events->currentSelectedGameObject() != &next->gameObject()) return;
    events->SetSelectedGameObject(before);
}

void CitizenTrigger::Dialogue() {
    if (dialogue.empty()) return;
    const Conversation& page = dialogue[static_cast<std::size_t>(std::clamp<std::int32_t>(
        currentIndex, 0, static_cast<std::int32_t>(dialogue.size()) - 1))];
    if (engine::Text* text = talkText.get()) {
        const std::string said = TextManager::GetText(page.dialogue);
        const engine::RectTransform* rect = text->rectTransform();
        // Measured widths are estimates: the label's own rectangle is kept a little short of.
        const float width = lineWidth == kLabelWidth && rect ? rect->rect().width * 0.85f : lineWidth;
        text->text = width > 0 ? Wrap(*text, said, width) : said;
    }
    if (engine::Image* head = talkHead.get()) head->sprite = page.headSprite;
    if (engine::AudioSource* voice = talkSound.get()) {
        if (page.vocalSound) {
            voice->SetPitch(page.voicePitch);
            voice->clip = page.vocalSound;
            voice->Play();
        } else {
            voice->Stop();
        }
    }
}

void CitizenTrigger::ButtonNext() {
    if (currentIndex < static_cast<std::int32_t>(dialogue.size()) - 1) {
        ++currentIndex;
        Dialogue();
    } else {
        currentIndex = 0;
        inConversation_ = false;
        unfinished.reset();
        if (engine::GameObject* bubble = Bubble()) bubble->SetActive(false);
        RestoreFocus();
        if (engine::GameObject* panel = levelNameUI.get(); panel && ButtonLevel::selectedButton) panel->SetActive(true);
    }
    if (engine::AudioSource* submit = submitSound.get()) submit->Play();
}
