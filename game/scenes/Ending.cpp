#include "game/scenes/Ending.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/localisation/TextManager.h"
#include "game/scenes/Menu.h"

namespace {
void MoveTo(const engine::Ref<engine::GameObject>& object, const engine::Ref<engine::GameObject>& place) {
    if (object && place) object->transform().SetPosition(place->transform().position());
}
}  // namespace

void Ending::Start() {
    MoveTo(cammy, camPosA);
    StartSequence(EndAnim());
}

void Ending::Update() {
    if (!back_.Held()) return;
    Menu::seenIt = false;
    engine::Scenes::Load(Menu::kFirstIsland);
}

void Ending::Dialogue() {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(dialogue.size())) return;
    const Conversation& line = dialogue[static_cast<size_t>(currentIndex)];
    if (talkText) talkText->text = TextManager::GetText(line.dialogue);
    if (talkHead) talkHead->sprite = line.headSprite;
}

void Ending::ButtonNext() {
    if (currentIndex < static_cast<int>(dialogue.size()) - 1) {
        ++currentIndex;
        Dialogue();
    } else {
        currentIndex = 0;
        if (dialogueBox) dialogueBox->SetActive(false);
    }
    if (submitSound) submitSound->Play();
}

engine::Sequence Ending::EndAnim() {
    auto pose = [this](const std::shared_ptr<engine::Sprite>& sprite) {
        if (uncle) uncle->sprite = sprite;
    };
    co_await engine::Seconds(3.0);
    pose(uncleSprite2);
    co_await engine::Seconds(0.3);
    // A quick double take.
    for (int i = 0; i < 2; ++i) {
        pose(uncleSprite1);
        co_await engine::Seconds(0.05);
        pose(uncleSprite2);
        co_await engine::Seconds(0.05);
    }
    pose(uncleSprite1);
    co_await engine::Seconds(0.5);

    MoveTo(cammy, camPosB);
    if (dialogueBox) dialogueBox->SetActive(true);
    currentIndex = 0;
    Dialogue();
    while (dialogueBox && dialogueBox->activeSelf()) co_await engine::NextFrame();
    co_await engine::Seconds(2.0);
    engine::Scenes::Load(kCreditsScene);
}
