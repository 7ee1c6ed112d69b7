#include "game/progress/ButtonLevel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Perlin.h"
#include "engine/core/Random.h"
#include "engine/core/WorldReset.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/board/SuccessSound.h"
#include "game/localisation/TextManager.h"
#include "game/progress/SaveData.h"
#include "game/progress/Unlocker.h"
#include "game/stage/Fading.h"
#include "game/scenes/Menu.h"
#include "game/scenes/WorldMapSound.h"

SLUICE_WORLD_STATIC(ButtonLevel::selectedButton);

namespace {

// The glide of the latest selection: a newer one takes the camera over, so
// two glides never pull it both ways and the older one never records its
// button as the last chosen.
thread_local engine::SequenceHandle glide;

const engine::WorldResetHook resetButtonLevel([] { glide = engine::SequenceHandle(); }, [] {
    static thread_local engine::SequenceHandle aside;
    std::swap(glide, aside);
});

// A button drawn over its neighbours lifts its pictures by this much.
constexpr int kOnTopLift = 10;

bool Solved(const std::string& name) {
    const auto& done = SaveData::completedPuzzles;
    return std::find(done.begin(), done.end(), name) != done.end();
}

engine::Vec3 Scale(float s) { return engine::Vec3(s, s, 1); }

// "Island" is recorded as "IslandTwo" and the other way round, so that on
// arriving at the other island its button leading back is the one preselected.
std::string RecordedName(const std::string& name) {
    if (name == "Island") return "IslandTwo";
    if (name == "IslandTwo") return "Island";
    return name;
}

}  // namespace

engine::Vec2 ButtonLevel::ScreenPoint() const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return engine::Vec2::zero();
    const engine::Vec3 p = camera->WorldToScreenPoint(transform().position());
    return engine::Vec2(p.x, p.y);
}

engine::Button* ButtonLevel::button() const { return GetComponent<engine::Button>(); }

Menu* ButtonLevel::menu() {
    if (!menuScript) menuScript = Menu::Find();
    return menuScript.get();
}

const std::shared_ptr<engine::Sprite>& ButtonLevel::currentIcon() const {
    static const std::shared_ptr<engine::Sprite> none;
    engine::Transform* circle = transform().Find("Circle");
    auto* renderer = circle ? circle->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
    return renderer ? renderer->sprite : none;
}

void ButtonLevel::Awake() {
    _transform = &transform();
    noise = engine::Random::Range(0, 100);

    if (IsUnlocked()) {
        if (Solved(gameObject().name)) CompleteIt();
    } else {
        LockIt();
    }

    const auto& done = SaveData::completedPuzzles;
    const std::string& name = gameObject().name;
    if ((done.empty() && name == kFirstPuzzle) || (done.size() == 50 && name == kSecondIslandStart)) {
        CentreCamera();
        Select();
    }
    if (SaveData::lastPuzzlePlayed == name) {
        CentreCamera();
        if (!Unlocker::newlyUnlockedLevel) Select();
    }
}

void ButtonLevel::Update() {
    // Keys or a pad moved the focus here: choose this level as a first press
    // would, so the next press plays it.
    if (const engine::EventSystem* events = engine::EventSystem::current();
        events && events->focusVisible() && events->currentSelectedGameObject() == &gameObject() &&
        selectedButton.get() != this && !Unlocker::unlocking)
        MoveCamToButton();
    if (Unlocker::newlyUnlockedLevel == gameObject().name) return;
    const float amount = selectedButton.get() == this ? 10.0f : 5.0f;
    const float n = engine::Perlin::Noise(static_cast<float>(engine::Time::time()) + static_cast<float>(noise),
                                          static_cast<float>(noise)) * amount - 4.0f;
    transform().SetLocalEulerAngles(engine::Vec3(n, n, n));
}

bool ButtonLevel::IsUnlocked() {
    unlocked = Opens(unlockLevels, SaveData::completedPuzzles.size(), Solved);
    return unlocked;
}

void ButtonLevel::ShowIcon(const std::shared_ptr<engine::Sprite>& icon) {
    if (engine::Transform* circle = transform().Find("Circle"))
        if (auto* renderer = circle->gameObject().GetComponent<engine::SpriteRenderer>()) renderer->sprite = icon;
}

void ButtonLevel::LockIt() {
    ShowIcon(lockedIcon);
    if (engine::Button* b = button()) b->interactable = false;
    if (engine::Transform* image = transform().Find("Image")) image->gameObject().SetActive(false);
}

void ButtonLevel::UnlockIt() {
    unlocked = true;
    ShowIcon(unlockedIcon);
    if (engine::Button* b = button()) b->interactable = true;
    if (engine::Transform* image = transform().Find("Image")) image->gameObject().SetActive(true);
}

void ButtonLevel::CompleteIt() {
    completed = true;
    ShowIcon(completedIcon);
}

void ButtonLevel::CentreCamera() {
    engine::GameObject* camera = cam.get();
    if (!camera) return;
    const engine::Vec3 at = transform().position();
    const engine::Vec3 from = camera->transform().position();
    camera->transform().SetPosition(engine::Vec3(at.x, at.y, from.z));
}

void ButtonLevel::Select() {
    // Only one button looks selected, also when two are preselected.
    if (ButtonLevel* previous = selectedButton.get(); previous && previous != this)
        previous->transform().SetLocalScale(Scale(1));
    selectedButton = this;
    transform().SetLocalScale(Scale(kSelectedScale));
    DrawOnTop();
    // The islands' names are words of the game; the puzzles' names have no
    // entry and show as they stand.
    if (engine::Text* label = levelText.get()) label->text = TextManager::GetText(levelName);
}

void ButtonLevel::Deselect() {
    if (ButtonLevel* selected = selectedButton.get()) selected->transform().SetLocalScale(Scale(1));
    selectedButton.Reset();
}

// Pictures draw by their sorting order, so lifting them keeps the children's
// order, which the unlock sequence's next-button search reads.
void ButtonLevel::DrawOnTop() {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    for (engine::Transform* sibling : parent->children()) {
        const int lift = sibling == &transform() ? kOnTopLift : 0;
        for (engine::Transform* part : sibling->children())
            if (auto* r = part->gameObject().GetComponent<engine::SpriteRenderer>())
                r->sortingOrder = r->sortingOrder % kOnTopLift + lift;
    }
}

void ButtonLevel::MoveCamToButton() {
    if (Unlocker::unlocking) return;
    if (selectedButton.get() == this) {
        StartSequence(LoadPuzzle());
        return;
    }
    if (glide.running()) engine::World::Current().StopSequence(glide);
    glide = StartSequence(SelectPuzzle());
}

engine::Sequence ButtonLevel::SelectPuzzle() {
    if (Menu* m = menu()) {
        Menu::Show(m->mainUI, true);
        Menu::Show(m->npcUI, false);
        m->HideLevelImage();
    }
    if (WorldMapSound* sound = WorldMapSound::Find()) sound->PlaySelectSound();

    Select();
    // Keys or a pad resting on another map button would choose it again
    // (see Update), undoing a selection made for the player, such as the
    // unlock's move to the next puzzle; the focus comes along instead.
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        engine::GameObject* focused = events->currentSelectedGameObject();
        if (focused && focused != &gameObject() && focused->GetComponent<ButtonLevel>())
            events->SetSelectedGameObject(&gameObject());
    }

    engine::GameObject* camera = cam.get();
    if (!camera) co_return;
    const engine::Ref<engine::GameObject> camRef(camera);
    const engine::Vec3 posA = camera->transform().position();
    const engine::Vec3 at = transform().position();
    const engine::Vec3 posB(at.x, at.y, posA.z);
    float t = 0;
    for (;;) {
        engine::GameObject* go = camRef.get();
        if (!go) co_return;
        const float dt = engine::Time::deltaTime();
        if (t < 1) {
            t += 2 * dt;
            go->transform().SetPosition(engine::Vec3::Lerp(posA, posB, engine::Mathf::SmoothStep(0, 1, t)));
        }
        engine::Camera* view = engine::Camera::main();
        if (view && view->fieldOfView > kNarrowestView)
            view->fieldOfView = std::max(kNarrowestView, view->fieldOfView - 35 * dt);
        if (t >= 1 && (!view || view->fieldOfView <= kNarrowestView)) break;
        co_await engine::NextFrame();
    }
    if (Menu* m = menu()) m->UpdateLevelImage();
    RecordAsLastPlayed();
}

void ButtonLevel::RecordAsLastPlayed() const {
    SaveData::lastPuzzlePlayed = RecordedName(gameObject().name);
    SaveData::SaveGame();
}

engine::Sequence ButtonLevel::LoadPuzzle() {
    const std::string scene = gameObject().name;
    if (!engine::Scenes::Exists(scene)) {
        // The map ships every button of the game; puzzles arrive one by one.
        engine::Log::Info("The puzzle \"" + scene + "\" is not built yet; nothing to load.");
        co_return;
    }
    // A preselected button, or one pressed again before its glide has ended,
    // loads without the glide's record; what is played is still the last choice.
    if (SaveData::lastPuzzlePlayed != RecordedName(scene)) RecordAsLastPlayed();
    SuccessSound::PlayStartSound();
    if (WorldMapSound* sound = WorldMapSound::Find()) sound->PlaySubmitSound();
    if (engine::GameObject* camera = engine::GameObject::Find("Main Camera"))
        if (auto* fader = camera->GetComponent<Fading>()) fader->BeginFade(1);
    while (Fading::isFading) co_await engine::NextFrame();
    if (levelName != kSecondIslandName && levelName != kMainIslandName) {
        if (Menu* m = menu()) {
            std::shared_ptr<engine::Sprite> difficulty;
            if (transform().childCount() > 1)
                if (auto* r = transform().GetChild(1)->gameObject().GetComponent<engine::SpriteRenderer>())
                    difficulty = r->sprite;
            m->ShowLoading(levelName, difficulty);
        }
    }
    engine::Scenes::Load(scene);
}
