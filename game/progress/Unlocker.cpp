#include "game/progress/Unlocker.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/WorldReset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PersistentInstance.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/progress/Achievements.h"
#include "game/progress/BestMoves.h"
#include "game/progress/ButtonLevel.h"
#include "game/progress/PendingSolve.h"
#include "game/progress/SaveData.h"
#include "game/scenes/Menu.h"

SLUICE_WORLD_STATIC(Unlocker::instance);
SLUICE_WORLD_STATIC(Unlocker::newlyUnlockedLevel);
SLUICE_WORLD_STATIC(Unlocker::unlocking, false);

namespace {

constexpr const char* kLastPuzzle = "7-Apogee";

bool Solved(const std::string& name) {
    const auto& done = SaveData::completedPuzzles;
    return std::find(done.begin(), done.end(), name) != done.end();
}

// The title screen covers the map (after an ending, or after Escape).
bool TitleShown() {
    const Menu* menu = Menu::Find();
    return menu && menu->onTitle();
}

ButtonLevel* LevelAt(const engine::Transform& parent, int index) {
    engine::Transform* child = parent.GetChild(index);
    return child ? child->gameObject().GetComponent<ButtonLevel>() : nullptr;
}
}  // namespace

void Unlocker::Awake() {
    if (!engine::ClaimPersistentInstance(instance, this)) return;
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
}

void Unlocker::OnEnable() {
    // A copy on its way out must not answer the island's loads too.
    if (instance.get() != this || listener_ >= 0) return;
    const engine::Ref<Unlocker> self(this);
    listener_ = engine::Scenes::AddLoadedListener([self](const std::string& scene) {
        if (Unlocker* u = self.get()) u->OnLevelFinishedLoading(scene);
    });
}

void Unlocker::OnDisable() {
    if (listener_ < 0) return;
    engine::Scenes::RemoveLoadedListener(listener_);
    listener_ = -1;
}

void Unlocker::OnLevelFinishedLoading(const std::string& scene) {
    if (!newlyUnlockedLevel) return;
    // A solve still to record is animated on the island it came from. One
    // already recorded needs only the achievements' check, on whichever map
    // loads: the second ending records the last solve itself and always goes
    // back to the first island, also after a solve on the second.
    const bool onItsIsland = SaveData::currentIsland == scene;
    if (onItsIsland || (Solved(*newlyUnlockedLevel) && engine::GameObject::Find(Achievements::kObjectName)))
        StartSequence(CompleteLevel());
}

ButtonLevel* Unlocker::NextButton(const engine::Transform& solved) {
    const engine::Transform* parent = solved.parent();
    if (!parent) return nullptr;
    if (solved.gameObject().name == kLastPuzzle) return LevelAt(*parent, 0);
    const int count = parent->childCount();
    int k = solved.GetSiblingIndex();
    // A locked candidate sends the search back to child 2; meeting a child
    // a second time ends it, so it never goes round for ever.
    std::vector<bool> seen(static_cast<std::size_t>(std::max(count, 0)), false);
    for (;;) {
        const int candidate = k > count - 2 ? 2 : k + 1;
        if (candidate >= count || seen[static_cast<std::size_t>(candidate)]) break;
        seen[static_cast<std::size_t>(candidate)] = true;
        ButtonLevel* button = LevelAt(*parent, candidate);
        if (!button || !button->unlocked) {
            k = 1;
        } else if (Solved(button->gameObject().name)) {
            k = candidate;
        } else {
            return button;
        }
    }
    return nullptr;
}

// The solve is saved at once; what the map shows of it waits until the
// title is gone, so the player sees it and its closing selection shows
// nothing through the title.
engine::Sequence Unlocker::WhileTitleShown() {
    while (TitleShown()) co_await engine::NextFrame();
}

engine::Sequence Unlocker::Pause(double seconds) {
    co_await engine::Seconds(seconds);
    co_await WhileTitleShown();
}

engine::Sequence Unlocker::CompleteLevel() {
    unlocking = true;
    const std::string solvedName = newlyUnlockedLevel.value_or("");
    // A replay of a solved puzzle comes straight back here and may have
    // beaten the best; a failed write is logged and the map goes on.
    BestMoves::RecordLastWin(solvedName);
    if (Solved(solvedName)) PendingSolve::Recorded(solvedName);
    if (!Solved(solvedName)) {
        co_await engine::Seconds(0.5);
        SaveData::SolvedPuzzle(solvedName);
        if (SaveData::SaveGame()) PendingSolve::Recorded(solvedName);
        co_await WhileTitleShown();

        engine::GameObject* solvedObject = engine::GameObject::Find(solvedName);
        ButtonLevel* solved = solvedObject ? solvedObject->GetComponent<ButtonLevel>() : nullptr;
        if (!solved) {
            // Not expected: the sequence runs on the island the solve came from.
            engine::Log::Warning("No map button is named \"" + solvedName + "\"; nothing to animate.");
        } else {
            const engine::Ref<ButtonLevel> solvedRef(solved);
            const engine::Vec3 p = solved->transform().position();
            if (engine::AudioSource* rattle = unlockVibrate.get()) rattle->Play();
            for (int i = 0; i < kShakes; ++i) {
                ButtonLevel* b = solvedRef.get();
                if (!b) break;  // the map is gone; the gate must not stay shut
                const float r = engine::Random::Range(-1.5f, 1.5f);
                b->transform().SetPosition(engine::Vec3(p.x + r, p.y + r, p.z));
                b->transform().SetLocalScale(b->transform().localScale() - engine::Vec3(0.01f, 0.01f, 0.01f));
                co_await Pause(0.01);
            }
            if (ButtonLevel* b = solvedRef.get()) {
                b->CompleteIt();
                b->transform().SetPosition(p);
                b->transform().SetLocalScale(engine::Vec3::one());
            }
            if (engine::AudioSource* rattle = unlockVibrate.get()) rattle->Stop();
            if (engine::AudioSource* pop = popAudio.get()) pop->Play();
            ButtonLevel::Deselect();
            co_await Pause(0.5);

            float pitch = kFirstPitch;
            std::vector<engine::Ref<ButtonLevel>> buttons;
            for (ButtonLevel* b : engine::World::Current().FindObjectsOfType<ButtonLevel>()) buttons.emplace_back(b);
            for (const engine::Ref<ButtonLevel>& ref : buttons) {
                ButtonLevel* b = ref.get();
                if (!b || b->unlocked || !b->IsUnlocked()) continue;
                b->UnlockIt();
                pitch += kPitchStep;
                char line[160];
                std::snprintf(line, sizeof line, "Unlocked \"%s\" (tone pitch %.2f)", b->gameObject().name.c_str(),
                              static_cast<double>(pitch));
                engine::Log::Info(line);
                if (engine::AudioSource* tone = audioSource.get()) {
                    tone->SetPitch(pitch);
                    tone->Play();
                }
                co_await Pause(0.1);
            }

            ButtonLevel* next = solvedRef ? NextButton(solvedRef->transform()) : nullptr;
            unlocking = false;
            if (next) next->MoveCamToButton();
        }
    }
    engine::GameObject* go = engine::GameObject::Find(Achievements::kObjectName);
    engine::Ref<Achievements> achievements(go ? go->GetComponent<Achievements>() : nullptr);
    // They fill their list on their first frame, which comes after the load
    // that started this sequence; a replay gets here before it.
    if (achievements && achievements->allAchievements.empty()) co_await engine::NextFrame();
    if (Achievements* a = achievements.get()) a->CheckAreas();
    unlocking = false;
}
