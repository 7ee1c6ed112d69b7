#include "game/registry/BootScenes.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/art/MapPictures.h"
#include "game/content/CompletionBuilder.h"
#include "game/content/EndingScenes.h"
#include "game/content/IslandBuilder.h"
#include "game/registry/PuzzleScenes.h"
#include "game/content/UiBuilder.h"
#include "game/progress/SaveData.h"
#include "game/stage/Fading.h"
#include "game/scenes/Intro.h"
#include "game/scenes/Loading.h"
#include "game/scenes/LoadingSprite.h"
#include "game/stage/Music.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using UiBuilder::Create;
using UiBuilder::kBlack;
using UiBuilder::MainCamera;
using UiBuilder::Rect;
using UiBuilder::UiCanvas;

// The boot texts are shown before any language is chosen.
engine::Text* Label(GameObject* go, std::string text, float fontSize) {
    return UiBuilder::Label(go, std::move(text), fontSize, false);
}

GameObject* Logo(std::string name, std::string text, GameObject* canvas) {
    GameObject* go = Create(std::move(name), canvas);
    Rect(go, Vec2(900, 200));
    Label(go, std::move(text), 96);
    // Built hidden; BuildIntro hands the object to Intro, as it does with the loading text.
    go->SetActive(false);
    return go;
}

}  // namespace

bool BootScenes::IsOwnScene(std::string_view name) {
    // "Intro" is tested apart because kSceneFlow does not hold it. The match is exact and
    // case-sensitive, so "island" is not an own scene.
    return name == kIntro || std::find(kSceneFlow.begin(), kSceneFlow.end(), name) != kSceneFlow.end();
}

void BootScenes::RegisterBootScenes() {
    engine::Scenes::Register(kIntro, &BootScenes::BuildIntro);
    for (std::string_view name : kSceneFlow) {
        const std::string scene(name);
        if (engine::Scenes::Exists(scene)) continue;
        if (engine::SceneBuilder build = EndingScenes::BuilderFor(scene))
            engine::Scenes::Register(scene, std::move(build));
        else
            engine::Scenes::Register(scene, &BootScenes::BuildStandIn);
    }
}

std::vector<std::string> BootScenes::RegisterGameScenes(const std::string& contentDir) {
    RegisterBootScenes();
    std::vector<std::string> refused = IslandBuilder::RegisterIslandScenes(contentDir);
    // "Complete" already has an entry from RegisterBootScenes, so this swaps the builder and
    // leaves the build position alone.
    engine::Scenes::Register("Complete", &CompletionBuilder::BuildComplete);
    // Puzzles come last, so their positions follow those of the game's own scenes. Their refusals
    // are appended after the islands' in the returned list.
    std::vector<std::string> puzzles = PuzzleScenes::RegisterListed(contentDir);
    refused.insert(refused.end(), puzzles.begin(), puzzles.end());
    return refused;
}

void BootScenes::BuildIntro() {
    // The maps' pictures are painted behind the logos, not when the map opens.
    MapPictures::Register();
    MainCamera();

    GameObject* canvas = UiCanvas("Canvas", 0);
    GameObject* backdrop = Create("Backdrop", canvas);
    backdrop->AddComponent<engine::RectTransform>()->Stretch();
    auto* black = backdrop->AddComponent<engine::Image>();
    black->sprite = engine::Sprite::Create("Backdrop", kBlack);
    black->raycastTarget = false;

    GameObject* tolvane = Logo("TolvaneLogo", "Tolvane", canvas);
    GameObject* studio = Logo("MyLogo", "Sluice", canvas);
    GameObject* loadingText = Create("LoadingText", canvas);
    Rect(loadingText, Vec2(400, 60), Vec2(0, -300));
    Label(loadingText, "Loading...", 32);
    loadingText->SetActive(false);

    // The one music player of the run; scenes choose their songs through it.
    GameObject* music = Create("Music");
    auto* source = music->AddComponent<engine::AudioSource>();
    source->loop = true;
    source->outputGroup = "Music";
    music->AddComponent<Music>();

    // Progress lives in static fields; this object only keeps it company for
    // the whole run, as the other persistent players do.
    Create("SaveData")->AddComponent<SaveData>();

    GameObject* boot = Create("Intro");
    auto* intro = boot->AddComponent<Intro>();
    intro->tolvaneLogo = tolvane;
    intro->myLogo = studio;
    intro->loadingText = loadingText;
    // The lookup runs when Intro asks, not while the scene is built, so it reflects the puzzles
    // registered at that moment.
    intro->isPuzzle = [](const std::string& name) { return PuzzleScenes::PuzzleOf(name) != nullptr; };
}

void BootScenes::BuildStandIn() {
    engine::Camera* camera = MainCamera();
    camera->gameObject().AddComponent<Fading>();
}

// The returned screen is a child of LoadingCanvas, and the cover hangs under a canvas of its own.
// Hiding the returned object therefore does not hide the cover, which Loading reaches through its
// fader.
GameObject* BootScenes::BuildLoadingScreen() {
    GameObject* canvas = UiCanvas("LoadingCanvas", 900);
    GameObject* screen = Create("LoadingScreen", canvas);
    screen->AddComponent<engine::RectTransform>()->Stretch();

    GameObject* picture = Create("LoadingPicture", screen);
    picture->AddComponent<engine::RectTransform>()->Stretch();
    auto* image = picture->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    picture->AddComponent<LoadingSprite>()->imageComponent = image;

    GameObject* label = Create("LoadingLabel", screen);
    Rect(label, Vec2(300, 60), Vec2(-40, -260));
    Label(label, "Loading", 36);
    GameObject* dots[3];
    for (int i = 0; i < 3; ++i) {
        dots[i] = Create("Dot" + std::to_string(i + 1), screen);
        // The step equals the width of a dot's box, so the three sit edge to edge at x = 90, 114
        // and 138.
        Rect(dots[i], Vec2(24, 60), Vec2(90.0f + 24.0f * static_cast<float>(i), -260));
        Label(dots[i], ".", 36);
    }

    GameObject* barObject = Create("LoadingBar", screen);
    Rect(barObject, Vec2(600, 16), Vec2(0, -320));
    GameObject* fill = Create("Fill", barObject);
    auto* fillRect = fill->AddComponent<engine::RectTransform>();
    fillRect->Stretch();
    auto* fillImage = fill->AddComponent<engine::Image>();
    fillImage->raycastTarget = false;
    auto* bar = barObject->AddComponent<engine::Slider>();
    // The bar takes progress as a fraction from 0 to 1, and the player cannot drag it.
    bar->minValue = 0;
    bar->maxValue = 1;
    bar->interactable = false;
    bar->fillRect = fillRect;

    // The cover the loading screen fades to before it lets the scene in.
    GameObject* coverCanvas = UiCanvas("LoadingFadeCanvas", 1000);
    GameObject* cover = Create("LoadingFade", coverCanvas);
    cover->AddComponent<engine::RectTransform>()->Stretch();
    auto* coverImage = cover->AddComponent<engine::Image>();
    coverImage->sprite = engine::Sprite::Create("Fade", kBlack);
    coverImage->raycastTarget = false;
    auto* fader = cover->AddComponent<Fading>();
    fader->fadeImage = coverImage;

    auto* loading = screen->AddComponent<Loading>();
    loading->dot1 = dots[0];
    loading->dot2 = dots[1];
    loading->dot3 = dots[2];
    loading->fading = fader;
    loading->slider = bar;
    return screen;
}

namespace {

// Edits between two names, ignoring case.
std::size_t Distance(const std::string& a, const std::string& b) {
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first. Comparison goes byte by byte, so a letter stored in several bytes can cost
    // several edits.
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // Levenshtein distance kept in a single row: after round i, row[j] is the number of edits
    // between the first i characters of a and the first j of b. It starts as the cost of building
    // b from nothing, which is also the answer when a is empty.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous round's value one column to the left, which the row itself has
        // already overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t swap = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            // The cheapest of dropping a character of a, inserting one of b, or keeping or
            // swapping. For "ab" against "b" the row goes from 0 1 to 1 1 and then 2 1, so the
            // distance is 1.
            row[j] = std::min({above + 1, row[j - 1] + 1, swap});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

// There is no limit on the distance, so even a name unlike all scenes gets suggestions; the result
// is empty only when count is 0 or nothing is registered. "EndingTo" is 1 edit from "EndingTwo"
// and 2 from "Ending", so they come in that order.
std::vector<std::string> BootScenes::NamesLike(const std::string& name, std::size_t count) {
    std::vector<std::pair<std::size_t, std::string>> scored;
    for (int i = 0;; ++i) {
        const std::optional<std::string> scene = engine::Scenes::NameAt(i);
        if (!scene) break;
        scored.emplace_back(Distance(name, *scene), *scene);
    }
    // Only the distance is compared, and the stable sort leaves equally near names in build order.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < scored.size() && i < count; ++i) names.push_back(scored[i].second);
    return names;
}
