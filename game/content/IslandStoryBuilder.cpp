#include "game/content/IslandStoryBuilder.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ambience/AmbientNoise.h"
#include "game/ambience/BobBoat.h"
#include "game/ambience/Butterfly.h"
#include "game/ambience/ButtonPhone.h"
#include "game/ambience/CitizenPerson.h"
#include "game/ambience/CitizenTrigger.h"
#include "game/ambience/DayNight.h"
#include "game/ambience/EnableAfterTime.h"
#include "game/ambience/EnableAtCount.h"
#include "game/ambience/GroundTint.h"
#include "game/ambience/MusicSong.h"
#include "game/ambience/Perlinator.h"
#include "game/ambience/RotateRepeatedly.h"
#include "game/ambience/SafeArea.h"
#include "game/ambience/SpeechBubbleLayout.h"
#include "game/ambience/WaterSurface.h"
#include "game/art/SoundBank.h"
#include "game/art/StoryPictures.h"
#include "game/art/StorySounds.h"
#include "game/content/MainMenuBuilder.h"
#include "game/content/UiBuilder.h"
#include "game/scenes/Menu.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

GameObject* Create(const std::string& name, GameObject* parent) {
    return GameObject::Create(name, parent ? &parent->transform() : nullptr);
}

std::shared_ptr<engine::Sprite> MapSprite(const std::string& picture, Vec2 size) {
    return engine::Sprite::Create(picture, picture, size);
}

engine::SpriteRenderer* Figure(GameObject* go, const std::string& picture, Vec2 size, int order) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = MapSprite(picture, size);
    r->sortingOrder = order;
    return r;
}

struct Bubble {
    engine::Text* text = nullptr;
    engine::Image* head = nullptr;
    engine::Button* next = nullptr;
};

// The speech bubble along the top of the map, where the chosen level's name
// shows otherwise (the map centres the chosen button, so it stays in reach),
// inside the phone's safe area. It stands beside the citizens' overlay, not
// in it: the unlock selects the next button, which hides that overlay, just
// before a conversation after a solve begins. Below the loading panel.
Bubble BuildBubble(GameObject* npcUI) {
    engine::Transform* canvas = npcUI->transform().parent();
    GameObject* safe = Create("SafeArea", canvas ? &canvas->gameObject() : npcUI);
    if (canvas) safe->transform().SetSiblingIndex(npcUI->transform().GetSiblingIndex() + 1);
    safe->AddComponent<engine::RectTransform>()->Stretch();
    safe->AddComponent<SafeArea>();
    GameObject* bubble = Create(IslandStoryBuilder::kBubble, safe);
    auto* rect = bubble->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.5f, 1);
    rect->anchoredPosition = Vec2(0, -SpeechBubbleLayout::kTop);
    rect->sizeDelta = Vec2(SpeechBubbleLayout::kWidth, SpeechBubbleLayout::kHeight);
    UiBuilder::Panel(bubble, Color::white(), MapSprite(StoryPictures::kBubble, Vec2(1, 1)));

    Bubble out;
    GameObject* head = Create("Portrait", bubble);
    auto* headRect = head->AddComponent<engine::RectTransform>();
    headRect->anchorMin = headRect->anchorMax = headRect->pivot = Vec2(0, 0.5f);
    headRect->anchoredPosition = Vec2(36, 0);
    headRect->sizeDelta = Vec2(150, 150);
    out.head = head->AddComponent<engine::Image>();
    out.head->preserveAspect = true;
    out.head->raycastTarget = false;

    GameObject* talk = Create("TalkText", bubble);
    auto* talkRect = talk->AddComponent<engine::RectTransform>();
    talkRect->anchorMin = Vec2(0, 0);
    talkRect->anchorMax = Vec2(1, 1);
    talkRect->sizeDelta = Vec2(-SpeechBubbleLayout::TextInset(SpeechBubbleLayout::kWidth), -40);
    // Translated where it is set, page by page.
    out.text = UiBuilder::Label(talk, "", 30, false);
    out.text->color = Color(0.12f, 0.14f, 0.18f, 1);
    out.text->alignment = engine::TextAnchor::MiddleLeft;

    out.next = UiBuilder::MakeButton(IslandStoryBuilder::kNextButton, bubble, "", Vec2(110, 110), Vec2(0, 0), [] {});
    auto* nextRect = out.next->GetComponent<engine::RectTransform>();
    nextRect->anchorMin = nextRect->anchorMax = nextRect->pivot = Vec2(1, 0.5f);
    nextRect->anchoredPosition = Vec2(-30, 0);
    if (auto* image = out.next->GetComponent<engine::Image>()) {
        image->sprite = MapSprite(StoryPictures::kNext, Vec2(1, 1));
        image->color = Color::white();
    }
    // The first control keys and pads reach while it is up.
    out.next->navigable = true;
    auto* layout = bubble->AddComponent<SpeechBubbleLayout>();
    layout->portrait = headRect;
    layout->text = talkRect;
    layout->next = nextRect;
    return out;
}

void BuildConversations(const IslandStory& story, Menu* menu) {
    if (story.conversations.empty()) return;
    GameObject* npcUI = menu ? menu->npcUI.get() : nullptr;
    if (!npcUI) return;
    const Bubble bubble = BuildBubble(npcUI);
    GameObject* sounds = Create("CitizenSounds", nullptr);
    auto* voice = sounds->AddComponent<engine::AudioSource>();
    voice->outputGroup = "FX";
    auto* submit = sounds->AddComponent<engine::AudioSource>();
    submit->outputGroup = "FX";
    submit->clip = SoundBank::Current().select;
    GameObject* levelName = GameObject::Find("LevelNameBand");
    const auto voiceClip = StorySounds::Voice();
    for (std::size_t i = 0; i < story.conversations.size(); ++i) {
        const IslandStory::Conversation& c = story.conversations[i];
        auto* trigger = Create("Conversation-" + c.levelToBeat, nullptr)->AddComponent<CitizenTrigger>();
        trigger->talkText = bubble.text;
        trigger->talkHead = bubble.head;
        trigger->talkSound = voice;
        trigger->submitSound = submit;
        trigger->nextButton = bubble.next;
        trigger->lineWidth = CitizenTrigger::kLabelWidth;
        trigger->levelToBeat = c.levelToBeat;
        trigger->ifSolved = c.ifSolved;
        trigger->unlessSolved = c.unlessSolved;
        trigger->titlesUI = menu->titleUI;
        trigger->levelNameUI = levelName;
        for (const IslandStory::Page& p : c.pages) {
            Conversation page;
            page.dialogue = p.text;
            page.headSprite = MapSprite(StoryPictures::Portrait(p.look), Vec2(1, 1));
            page.vocalSound = voiceClip;
            page.voicePitch = IslandStory::PitchOf(p);
            trigger->dialogue.push_back(page);
        }
    }
}

void BuildCitizens(const IslandStory& story, GameObject* parent) {
    const Vec2 size(IslandStoryBuilder::kCitizenHeight * 0.75f, IslandStoryBuilder::kCitizenHeight);
    for (std::size_t i = 0; i < story.citizens.size(); ++i) {
        const IslandStory::Citizen& c = story.citizens[i];
        GameObject* go = Create("Citizen-" + c.look + "-" + std::to_string(i), parent);
        go->transform().SetLocalPosition(Vec3(c.at.x, c.at.y, 0));
        GameObject* sprite = Create(CitizenPerson::kSpriteChild, go);
        auto* renderer = Figure(sprite, StoryPictures::Front(c.look), size, 4);
        auto* person = go->AddComponent<CitizenPerson>();
        person->spriteRenderer = renderer;
        person->facingForwardSad = renderer->sprite;
        person->facingSideSad = MapSprite(StoryPictures::Side(c.look), size);
        person->facingForwardHappy = renderer->sprite;
        person->enableNum = c.enableNum;
        person->disableNum = c.disableNum;
    }
}

// Props are tinted by the day with the island, so they sit in one group.
void BuildProps(const IslandStory& story, GameObject* huts) {
    const float s = IslandStoryBuilder::kPropSize;
    for (std::size_t i = 0; i < story.props.size(); ++i) {
        const IslandStory::Prop& p = story.props[i];
        GameObject* go = Create(p.kind + "-" + std::to_string(i), huts);
        go->transform().SetLocalPosition(Vec3(p.at.x, p.at.y, 0.2f));
        if (p.kind == "boat") {
            auto* r = Figure(go, StoryPictures::kBoat, Vec2(s * 1.4f, s * 1.4f), -4);
            go->AddComponent<BobBoat>()->boatMesh = r;
        } else if (p.kind == "buoy") {
            Figure(go, StoryPictures::kBuoy, Vec2(s * 0.6f, s * 0.6f), -4);
            go->AddComponent<Perlinator>();
        } else if (p.kind == "mill") {
            Figure(go, StoryPictures::kMill, Vec2(s * 1.2f, s * 1.2f), -3);
            go->AddComponent<RotateRepeatedly>();
        } else if (p.kind == "butterfly") {
            Figure(go, StoryPictures::kButterflyOpen, Vec2(s * 0.4f, s * 0.4f), 3);
            auto* b = go->AddComponent<Butterfly>();
            b->butterfly1 = MapSprite(StoryPictures::kButterflyOpen, Vec2(s * 0.4f, s * 0.4f));
            b->butterfly2 = MapSprite(StoryPictures::kButterflyClosed, Vec2(s * 0.4f, s * 0.4f));
        } else {
            Figure(go, StoryPictures::kHut, Vec2(s * 1.3f, s * 1.3f), -3);
        }
        if (p.levelCount > 0) go->AddComponent<EnableAtCount>()->levelCount = p.levelCount;
        if (p.showAfter >= 0) {
            // The timer stands beside the prop: a hidden object runs no hooks.
            auto* timer = Create(go->name + "-timer", nullptr)->AddComponent<EnableAfterTime>();
            timer->objToEnable = go;
            timer->timeToElapse = p.showAfter;
            timer->disableAfterTime = p.hideAfter >= 0 ? p.hideAfter : 1e9f;
            go->SetActive(false);
        }
    }
}

// A sea plane under the island whose waves and colours follow the day.
std::shared_ptr<engine::Material> BuildSea(const IslandFile::Data& island) {
    const IslandFile::Camera& c = island.camera;
    GameObject* sea = Create(IslandStoryBuilder::kSea, nullptr);
    const float width = (c.limitRight - c.limitLeft) + 900, height = (c.limitTop - c.limitBottom) + 700;
    sea->transform().SetPosition(Vec3((c.limitLeft + c.limitRight) * 0.5f, (c.limitBottom + c.limitTop) * 0.5f, 2));
    auto* r = sea->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Quad(Vec2(width, height));
    auto material = engine::Material::Create(engine::ShaderKind::Water, "Sea");
    r->SetSharedMaterial(material);
    sea->AddComponent<WaterSurface>();
    return material;
}

}  // namespace

void IslandStoryBuilder::Build(const IslandFile::Data& island, Menu* menu) {
    StoryPictures::Register();
    const IslandStory& story = island.story;

    // The island picture and the props take the day's light.
    GameObject* huts = Create(kProps, nullptr);
    if (GameObject* picture = GameObject::Find("IslandPicture")) {
        picture->transform().SetParent(&huts->transform(), true);
        picture->AddComponent<GroundTint>();
    }
    BuildProps(story, huts);
    GameObject* citizens = Create(kCitizens, nullptr);
    BuildCitizens(story, citizens);
    BuildConversations(story, menu);

    GameObject* sun = Create(kSun, nullptr);
    sun->transform().SetEulerAngles(Vec3(20, -15, 0));
    sun->AddComponent<engine::Light>();
    auto* day = sun->AddComponent<DayNight>();
    day->minutesInDay = story.minutesInDay;
    day->colorRed = Color(1.0f, 0.72f, 0.55f, 1);
    day->colorBlue = Color(0.42f, 0.5f, 0.82f, 1);
    day->npcContainer = citizens;
    day->hutSprites = huts;
    day->waterMaterial = BuildSea(island);
    day->waterColorDay = Color(0.22f, 0.55f, 0.75f, 1);
    day->waterColorDusk = Color(0.55f, 0.38f, 0.45f, 1);
    day->waterColorNight = Color(0.08f, 0.12f, 0.3f, 1);

    GameObject* song = Create("MapSong", nullptr);
    song->AddComponent<MusicSong>()->song = StorySounds::MapSong();

    // Persistent: the first one made keeps washing from scene to scene.
    GameObject* noise = Create(kAmbientNoise, nullptr);
    auto* wash = noise->AddComponent<engine::AudioSource>();
    wash->clip = StorySounds::Waves();
    wash->loop = true;
    wash->playOnAwake = true;
    wash->outputGroup = "FX";
    wash->SetVolume(0.35f);
    noise->AddComponent<AmbientNoise>();

    // A tap on the level's name band plays the chosen level, as a second
    // press on its button would.
    if (GameObject* band = GameObject::Find("LevelNameBand")) {
        auto* phone = band->AddComponent<ButtonPhone>();
        auto* button = band->AddComponent<engine::Button>();
        button->navigable = false;
        const engine::Ref<ButtonPhone> ref(phone);
        button->onClick.AddListener([ref] {
            if (ButtonPhone* p = ref.get()) p->TappedOnPhone();
        });
    }
}
