/*
 * Builds the scene of one island map from parsed data, and registers such a builder under each
 * map's name. RegisterIslandScenes loads the files, Register keeps what was read in shared
 * pointers held by the scene callbacks, and each callback runs Build, which makes a short-lived
 * Scene that creates the objects. Inside a Scene the order matters: the camera comes first and the
 * menu second, because the map buttons are given pointers to both. The objects are tied together
 * by plain fields set here, so a new link between two of them belongs after both exist.
 */
#include "game/content/IslandBuilder.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PhysicsRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/MapPictures.h"
#include "game/art/SoundBank.h"
#include "game/content/IslandStoryBuilder.h"
#include "game/content/LevelIndex.h"
#include "game/content/MainMenuBuilder.h"
#include "game/content/UiBuilder.h"
#include "game/progress/Achievements.h"
#include "game/progress/ButtonLevel.h"
#include "game/progress/Unlocker.h"
#include "game/stage/Fading.h"
#include "game/scenes/Menu.h"
#include "game/scenes/WorldMapCamera.h"
#include "game/scenes/WorldMapSound.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr engine::Color kSea(0.22f, 0.5f, 0.68f, 1);
// Pictures of one button draw in this order; a selected button lifts them all.
constexpr int kGlowOrder = 1, kIconOrder = 2, kDifficultyOrder = 3;

GameObject* Create(std::string name, GameObject* parent = nullptr) {
    return GameObject::Create(std::move(name), parent ? &parent->transform() : nullptr);
}

// The picture's name serves as both names the sprite is created with, and size is in world units.
// The orders in use are -10 for the island, -5 for trail dots and 1 to 3 for the parts of a
// button.
engine::SpriteRenderer* Picture(GameObject* go, const char* picture, Vec2 size, int order) {
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = engine::Sprite::Create(picture, picture, size);
    renderer->sortingOrder = order;
    return renderer;
}

// Makes a new sprite on each call, as large as the button's collider, so an icon and the area that
// takes its presses stay equal.
std::shared_ptr<engine::Sprite> Icon(const char* picture) {
    return engine::Sprite::Create(picture, picture, Vec2(IslandBuilder::kButtonSize, IslandBuilder::kButtonSize));
}

// Both tests are needed: a button named "Island" that bears a difficulty mark counts as a puzzle.
// The answer picks the button's icon and leaves it without a trail.
bool IsIslandButton(const IslandFile::Button& b) { return b.difficulty < 0 && (b.name == "Island" || b.name == "IslandTwo"); }

// Holds only references to the map and the lists, and is gone once Build returns. Callbacks left
// in the scene must therefore not capture this object; the ones below capture nothing or hold
// their own references.
class Scene {
public:
    Scene(const IslandFile::Data& island, const IslandBuilder::AchievementLists& achievements)
        : island_(island), achievements_(achievements) {}

    void Build() {
        // Stays ahead of the other steps, since the sprites they create refer to map pictures by
        // name.
        MapPictures::Register();
        GameObject* camera = BuildCamera();
        BuildBackground();
        // Keyboard and pad players move between the menu's controls.
        UiBuilder::EventSystem();

        GameObject* mainUI = Create(MainMenuBuilder::kObjectName);
        auto* canvas = mainUI->AddComponent<engine::Canvas>();
        // Without its own rectangle the canvas's scale would not reach its children.
        mainUI->AddComponent<engine::RectTransform>();
        canvas->referenceResolution = Vec2(1280, 720);
        canvas->matchWidthOrHeight = 0.5f;
        auto* menu = mainUI->AddComponent<Menu>();
        // Captures nothing and asks for the resource root at each call, so it does not depend on
        // this builder still being there.
        menu->parOf = [](const std::string& puzzle) { return LevelIndex::ParOf(engine::Resources::Root(), puzzle); };
        // The text returned here is the one every map button is given as its levelText, so the
        // menu has to be built before the buttons.
        engine::Text* levelText = MainMenuBuilder::Build(mainUI, menu);
        // The camera was made before the menu, so this link is filled in afterwards. The result is
        // used without a test: BuildCamera must go on adding a WorldMapCamera.
        camera->GetComponent<WorldMapCamera>()->menuScript = menu;

        BuildTrails();
        BuildButtons(camera, levelText, menu);
        BuildSound();
        BuildAchievements();
        BuildUnlocker();
        IslandStoryBuilder::Build(island_, menu);
    }

private:
    const IslandFile::Data& island_;
    const IslandBuilder::AchievementLists& achievements_;
    SoundBank& sounds_ = SoundBank::Current();

    GameObject* BuildCamera() {
        const IslandFile::Camera& c = island_.camera;
        GameObject* go = Create("Main Camera");
        go->tag = "MainCamera";
        // The camera stands on the negative side of the map plane. Depths run away from it:
        // buttons at 0, trails at 0.5, the island picture at 1. With the default distance of 40 it
        // sits at z = -40 and the far plane lies at 160, well behind the picture.
        go->transform().SetPosition(Vec3(c.start.x, c.start.y, -c.distance));
        auto* camera = go->AddComponent<engine::Camera>();
        camera->fieldOfView = c.fieldOfView;
        camera->backgroundColor = kSea;
        camera->nearClipPlane = 0.5f;
        camera->farClipPlane = c.distance * 4;
        auto* map = go->AddComponent<WorldMapCamera>();
        map->speed = c.speed;
        map->perspectiveZoomSpeed = c.perspectiveZoomSpeed;
        map->maxZoomOut = c.maxZoomOut;
        map->limitTop = c.limitTop;
        map->limitBottom = c.limitBottom;
        map->limitLeft = c.limitLeft;
        map->limitRight = c.limitRight;
        map->swipeThreshold = c.swipeThreshold;
        go->AddComponent<engine::PhysicsRaycaster>();
        UiBuilder::AddFader(camera);
        return go;
    }

    // The island under the buttons: a little behind them, around their spread.
    void BuildBackground() {
        // Needs at least one button, which the file reader guarantees. Starting from the first
        // button rather than from zero keeps the origin out of the bounds when no button is near
        // it.
        Vec2 lo = island_.buttons.front().at, hi = lo;
        for (const IslandFile::Button& b : island_.buttons) {
            lo = Vec2::Min(lo, b.at);
            hi = Vec2::Max(hi, b.at);
        }
        // Buttons spread from (-100, 0) to (200, 300) give corners (-250, -130) and (350, 430), so
        // a picture of 600 by 560 centred on (50, 150).
        const Vec2 margin(150, 130);
        lo -= margin;
        hi += margin;
        GameObject* go = Create("IslandPicture");
        go->transform().SetPosition(Vec3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 1.0f));
        // A map with any other name than "IslandTwo" gets the first island's picture.
        Picture(go, island_.name == "IslandTwo" ? MapPictures::kIslandTwo : MapPictures::kIsland, hi - lo, -10);
    }

    // A dotted trail from each button to the one its rule names first, so
    // the map reads as a way through the island.
    void BuildTrails() {
        GameObject* parent = Create("Trails");
        // Lies between the buttons and the island picture. As x and y are 0 here, the dots' local
        // positions equal their map positions.
        parent->transform().SetPosition(Vec3(0, 0, 0.5f));
        const auto dot = engine::Sprite::Create(MapPictures::kTrailDot, MapPictures::kTrailDot, Vec2(2.4f, 2.4f));
        // 13.5 units from each button's centre stay free of dots, which is 4.5 beyond the icon's
        // edge. The step is the smallest gap between dots, not the exact one, because the dots are
        // spread evenly over what is left.
        const float clear = IslandBuilder::kButtonSize * 0.75f, step = 7.0f;
        for (const IslandFile::Button& b : island_.buttons) {
            if (b.unlockLevels.empty() || IsIslandButton(b)) continue;
            const IslandFile::Button* from = island_.Find(b.unlockLevels.front());
            // Find gives null for a name not on this map. Data from the file reader has no such
            // rule, but Build also takes data made elsewhere.
            if (!from) continue;
            const Vec2 d = b.at - from->at;
            const float length = d.magnitude();
            // Leaves out trails between close buttons. It also catches a button that names itself,
            // so the division by length below never meets 0.
            if (length <= 2 * clear) continue;
            const int dots = static_cast<int>((length - 2 * clear) / step) + 1;
            for (int k = 0; k < dots; ++k) {
                // For length 60 the free span is 33, giving 5 dots 8.25 apart, with t from 0.225
                // to 0.775. A single dot goes to the middle, which also avoids dividing 0 by 0.
                const float t = (clear + (length - 2 * clear) * (dots == 1 ? 0.5f : static_cast<float>(k) / static_cast<float>(dots - 1))) / length;
                GameObject* go = Create("Dot", parent);
                go->transform().SetLocalPosition(Vec3(from->at.x + d.x * t, from->at.y + d.y * t, 0));
                auto* r = go->AddComponent<engine::SpriteRenderer>();
                r->sprite = dot;
                r->sortingOrder = -5;
            }
        }
    }

    void BuildButtons(GameObject* camera, engine::Text* levelText, Menu* menu) {
        GameObject* parent = Create(IslandBuilder::kButtonsParent);
        const float size = IslandBuilder::kButtonSize;
        // Children are created in the file's order, and that order carries meaning (see
        // IslandFile::Data), so the buttons must not be sorted or skipped here.
        for (const IslandFile::Button& b : island_.buttons) {
            GameObject* go = Create(b.name, parent);
            go->transform().SetPosition(Vec3(b.at.x, b.at.y, 0));
            // Covers the icon only. The glow reaches beyond it and the difficulty mark hangs just
            // below it, so neither widens the area that takes a press.
            go->AddComponent<engine::BoxCollider>()->SetSize(Vec3(size, size, 1));
            auto* button = go->AddComponent<engine::Button>();
            // Reached by keys and a pad only while the map is in front (the menu says when).
            button->navigable = false;

            GameObject* circle = Create("Circle", go);
            const bool island = IsIslandButton(b);
            Picture(circle, island ? MapPictures::kIslandButton : MapPictures::kUnlocked, Vec2(size, size), kIconOrder);
            GameObject* difficulty = Create("Difficulty", go);
            difficulty->transform().SetLocalPosition(Vec3(0, -size * 0.68f, 0));
            // An unmarked button still gets the "Difficulty" object, so all buttons have the same
            // children; only the picture is left out, as -1 is no index into the table.
            if (b.difficulty >= 0)
                Picture(difficulty, MapPictures::kDifficulty[static_cast<std::size_t>(b.difficulty)],
                        Vec2(size * 1.2f, size * 0.3f), kDifficultyOrder);
            GameObject* glow = Create("Image", go);
            glow->transform().SetLocalPosition(Vec3(0, 0, 0.01f));
            Picture(glow, MapPictures::kGlow, Vec2(size * 1.6f, size * 1.6f), kGlowOrder);

            auto* level = go->AddComponent<ButtonLevel>();
            level->cam = camera;
            level->levelText = levelText;
            level->levelName = b.levelName;
            level->unlockLevels = b.unlockLevels;
            level->menuScript = menu;
            level->lockedIcon = Icon(MapPictures::kLocked);
            // Island buttons keep their own picture when open, but share the locked and completed
            // icons with the puzzles.
            level->unlockedIcon = Icon(island ? MapPictures::kIslandButton : MapPictures::kUnlocked);
            level->completedIcon = Icon(MapPictures::kCompleted);
            const engine::Ref<ButtonLevel> ref(level);
            // The map follows the finger, so a pan that began on a button
            // ends over it; that is no press.
            const engine::Ref<WorldMapCamera> map(camera->GetComponent<WorldMapCamera>());
            // Both references are tested at the time of the press. Without the camera component
            // the pan test is skipped; without the button component nothing happens.
            button->onClick.AddListener([ref, map] {
                if (map && map->panned()) return;
                if (ButtonLevel* l = ref.get()) l->MoveCamToButton();
            });
        }
    }

    void BuildSound() {
        GameObject* go = Create(WorldMapSound::kObjectName);
        go->AddComponent<engine::AudioSource>()->outputGroup = "FX";
        auto* sound = go->AddComponent<WorldMapSound>();
        sound->selectSound = sounds_.select;
        sound->submitSound = sounds_.startChime;
    }

    void BuildAchievements() {
        auto* a = Create(Achievements::kObjectName)->AddComponent<Achievements>();
        // Ties list index k to the field for area k + 1. The loop runs to the size of the lists,
        // so a higher kAreaCount needs a longer table here as well.
        Achievements::Levels* areas[] = {&a->area1, &a->area2, &a->area3, &a->area4, &a->area5, &a->area6, &a->area7};
        for (std::size_t k = 0; k < achievements_.areas.size(); ++k) *areas[k] = achievements_.areas[k];
        // Must keep the order of IslandFile::kDifficulties, since the lists are filled by that
        // index: 0 is easy, 3 is expert.
        Achievements::Levels* sets[] = {&a->easyLevels, &a->mediumLevels, &a->hardLevels, &a->expertLevels};
        for (std::size_t k = 0; k < achievements_.difficulty.size(); ++k) *sets[k] = achievements_.difficulty[k];
    }

    // Persistent: the first one made stays for the run, later copies go.
    void BuildUnlocker() {
        GameObject* go = Create("Unlocker");
        // Gives each sound a source of its own on the same object, so that the looping rattle and
        // the two single sounds have separate clip and loop settings.
        const auto source = [&](const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
            auto* s = go->AddComponent<engine::AudioSource>();
            s->clip = clip;
            s->loop = loop;
            s->outputGroup = "FX";
            return s;
        };
        engine::AudioSource* tone = source(sounds_.countUp, false);
        engine::AudioSource* pop = source(sounds_.clunk, false);
        engine::AudioSource* rattle = source(sounds_.metalHit, true);
        auto* unlocker = go->AddComponent<Unlocker>();
        unlocker->audioSource = tone;
        unlocker->popAudio = pop;
        unlocker->unlockVibrate = rattle;
    }
};

}  // namespace

void IslandBuilder::Build(const IslandFile::Data& island, const AchievementLists& achievements) {
    Scene(island, achievements).Build();
}

// Joins the lists in the order of the maps and does not remove duplicates. If area1 is {A, B} on
// one map and {C} on the next, the result is {A, B, C}. Buttons without a mark enter no difficulty
// set.
IslandBuilder::AchievementLists IslandBuilder::ListsOf(const std::vector<IslandFile::Data>& maps) {
    AchievementLists lists;
    for (const IslandFile::Data& map : maps) {
        for (std::size_t k = 0; k < lists.areas.size(); ++k)
            lists.areas[k].insert(lists.areas[k].end(), map.areas[k].begin(), map.areas[k].end());
        for (const IslandFile::Button& b : map.buttons)
            if (b.difficulty >= 0) lists.difficulty[static_cast<std::size_t>(b.difficulty)].push_back(b.name);
    }
    return lists;
}

void IslandBuilder::Register(std::vector<IslandFile::Data> maps) {
    // Has to be done before the loop, which moves the maps' contents away.
    const auto lists = std::make_shared<const AchievementLists>(ListsOf(maps));
    for (IslandFile::Data& map : maps) {
        auto data = std::make_shared<const IslandFile::Data>(std::move(map));
        // The name is read from data, as map has been moved from. The callback shares ownership of
        // its map and of the common lists, so both last as long as the registration and the scene
        // can be built again from unchanged data.
        engine::Scenes::Register(data->name, [data, lists] { IslandBuilder::Build(*data, *lists); });
    }
}

std::vector<std::string> IslandBuilder::RegisterIslandScenes(const std::string& contentDir) {
    std::vector<std::string> refused;
    std::vector<IslandFile::Data> maps;
    // One refused file does not stop the other. The lists are then made from the map that did
    // load, without the refused one's areas and marks.
    for (const char* file : {"Island.json", "IslandTwo.json"}) {
        IslandFile::Result result = IslandFile::Load(contentDir + "/islands/" + file);
        if (result.ok())
            maps.push_back(std::move(*result.data));
        else
            refused.push_back(result.error);
    }
    // Waits until both files have been tried, because every scene needs lists drawn from all the
    // maps. With none loaded it registers nothing.
    Register(std::move(maps));
    return refused;
}
