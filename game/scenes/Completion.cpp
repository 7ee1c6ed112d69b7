#include "game/scenes/Completion.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progress/BestMoves.h"
#include "game/progress/PendingSolve.h"
#include "game/progress/SaveData.h"
#include "game/progress/Unlocker.h"
#include "game/stage/Fading.h"
#include "game/scenes/FitToWidth.h"
#include "game/scenes/Intro.h"
#include "game/scenes/LevelTitle.h"

namespace {

bool Solved(const std::string& name) {
    const auto& done = SaveData::completedPuzzles;
    return std::find(done.begin(), done.end(), name) != done.end();
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.get()) go->SetActive(shown);
}

std::string Count(std::size_t n) { return std::to_string(n) + " / 50"; }

engine::Text* TextOf(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* go = object.get();
    return go ? go->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

void Completion::Awake() {
    for (engine::Text* caption : {levelText.get(), TextOf(completeText), levelCount.get(), TextOf(islandText)})
        if (caption) captions_.emplace_back(caption, caption->fontSize);
    // The sequence reveals these; hidden first, so that the frame drawn before
    // a replay's way back shows no celebration either.
    Show(completeText, false);
    if (engine::Text* count = levelCount.get()) count->text = " ";
    Show(pipe, false);
    // Without a solve to celebrate (a replay, or the screen opened by hand)
    // the player goes straight back to the map.
    const std::optional<std::string>& solved = Unlocker::newlyUnlockedLevel;
    if (!solved || Solved(*solved)) {
        leaving_ = true;
        engine::Scenes::Load(Intro::IslandToLoad());
        return;
    }
    if (engine::Text* label = levelText.get()) label->text = LevelTitle(*solved);
    StartSequence(AnimateIt());
}

void Completion::Start() {
    engine::SpriteRenderer* bg = background.get();
    if (bg && !bgImages.empty()) bg->sprite = bgImages[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(bgImages.size())))];
}

void Completion::Update() {
    for (auto& [caption, size] : captions_)
        if (engine::Text* label = caption.get()) FitToWidth::Shrink(*label, size);
    if (engine::Input::GetKey(engine::KeyCode::Escape) || TappedHere()) LoadScene();
}

// A touch or click that went down on this screen and has lifted. One still
// down from the winning move lifts here too, and must not skip the screen.
bool Completion::TappedHere() {
    bool tapped = false;
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (touch.phase == engine::TouchPhase::Began) {
            downHere_.push_back(touch.fingerId);
            continue;
        }
        if (touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled) continue;
        const auto it = std::find(downHere_.begin(), downHere_.end(), touch.fingerId);
        if (it == downHere_.end()) continue;
        downHere_.erase(it);
        tapped = tapped || touch.phase == engine::TouchPhase::Ended;
    }
    return tapped;
}

engine::Sequence Completion::AnimateIt() {
    co_await engine::Seconds(1.0);
    std::size_t count = SaveData::completedPuzzles.size();
    co_await engine::Seconds(0.5);

    if (engine::AudioSource* tone = successToneSource.get()) {
        tone->SetPitch(0.2f);
        tone->Play();
    }
    if (Unlocker::newlyUnlockedLevel == kLastMainPuzzle) Show(islandText, true);
    Show(completeText, true);
    co_await engine::Seconds(0.5);

    if (engine::AudioSource* tone = successToneSource.get()) {
        tone->SetPitch(0.4f);
        tone->Play();
    }
    if (engine::Text* label = levelCount.get()) label->text = Count(count);
    co_await engine::Seconds(0.5);

    if (engine::AudioSource* join = pipeJoinSource.get()) join->Play();
    ++count;
    if (engine::Text* label = levelCount.get()) label->text = Count(count);
    Show(pipe, true);
    Show(particles, false);
    Show(successParticles, true);
    engine::Resources::UnloadUnusedAssets();
    co_await engine::Seconds(1.5);

    if (engine::GameObject* camera = engine::GameObject::Find("Main Camera"))
        if (auto* fader = camera->GetComponent<Fading>()) fader->BeginFade(1);
    engine::Resources::UnloadUnusedAssets();
    while (Fading::isFading) co_await engine::NextFrame();
    LoadScene();
}

void Completion::LoadScene() {
    // Held escape asks every frame; the last solve must be saved once.
    if (leaving_) return;
    leaving_ = true;
    const std::optional<std::string>& solved = Unlocker::newlyUnlockedLevel;
    if (SaveData::completedPuzzles.size() == kLastSolveCount && solved) {
        SaveData::SolvedPuzzle(*solved);
        if (SaveData::SaveGame()) PendingSolve::Recorded(*solved);
        BestMoves::RecordLastWin(*solved);
        engine::Scenes::Load("EndingTwo");
        return;
    }
    engine::Scenes::Load(solved == kLastMainPuzzle ? std::string("Ending") : Intro::IslandToLoad());
}
