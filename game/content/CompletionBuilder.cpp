/*
 * Assembles the completion scene in code. Stage lays down the camera, fader and canvas, Label and
 * Bubbles make the texts and particle systems, and BuildComplete places them and hands them to one
 * Completion component, which drives them from then on. Pictures are registered first and the
 * component's fields are filled last, once the objects they point at exist. The burst and the
 * island line start switched off and wait for Completion to show them.
 */
#include "game/content/CompletionBuilder.h"
#include "game/content/UiBuilder.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/MapPictures.h"
#include "game/art/SoundBank.h"
#include "game/localisation/StringLocalizer.h"
#include "game/scenes/Completion.h"
#include "game/stage/Fading.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// A null parent makes a root object; otherwise the new object hangs under the parent's transform.
GameObject* Create(std::string name, GameObject* parent = nullptr) {
    return GameObject::Create(std::move(name), parent ? &parent->transform() : nullptr);
}

constexpr float kLabelMargin = 40;

// Camera, fader and a canvas for texts; returns the canvas.
GameObject* Stage(Fading** fadingOut = nullptr) {
    GameObject* go = Create("Main Camera");
    go->tag = "MainCamera";
    go->transform().SetPosition(Vec3(0, 0, -15));
    auto* camera = go->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    camera->backgroundColor = engine::Color(0.1f, 0.2f, 0.3f, 1);
    Fading* fading = UiBuilder::AddFader(camera);
    // The fader is handed back only to a caller that passes a place for it; BuildComplete passes
    // none.
    if (fadingOut) *fadingOut = fading;

    GameObject* canvas = Create("Canvas");
    auto* ui = canvas->AddComponent<engine::Canvas>();
    // Without its own rectangle the canvas's scale would not reach its children.
    canvas->AddComponent<engine::RectTransform>();
    // Label positions and font sizes are in units of this 1280 by 720 canvas, not in window
    // pixels.
    ui->referenceResolution = Vec2(1280, 720);
    ui->matchWidthOrHeight = 0.5f;
    return canvas;
}

engine::Text* Label(const char* name, GameObject* canvas, std::string text, float size, Vec2 at, bool localise) {
    GameObject* go = Create(name, canvas);
    // As wide as the screen less a margin, whatever its shape.
    auto* rect = go->AddComponent<engine::RectTransform>();
    // The anchors span the full width at mid height, so sizeDelta.x is added to the canvas width:
    // -80 on a 1280 canvas leaves 1200, 40 free on each side. The height is absolute, 134.4 for
    // size 84, and `at` counts from the canvas centre.
    rect->anchorMin = Vec2(0, 0.5f);
    rect->anchorMax = Vec2(1, 0.5f);
    rect->sizeDelta = Vec2(-2 * kLabelMargin, size * 1.6f);
    rect->anchoredPosition = at;
    auto* label = go->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = size;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    // Only fixed sentences ask for this. The level name and the count are filled in at run time,
    // so they go without.
    if (localise) go->AddComponent<StringLocalizer>();
    return label;
}

engine::ParticleSystem* Bubbles(const char* name, Vec3 at, bool ambient) {
    GameObject* go = Create(name);
    go->transform().SetPosition(at);
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->startColor = engine::Color(0.85f, 0.95f, 1.0f, 0.8f);
    if (ambient) {
        p->emissionRate = 6;
        p->startLifetime = 5;
        p->startSpeed = 1.6f;
        p->startSize = 0.35f;
        p->coneAngle = 40;
    } else {
        p->loop = false;
        p->duration = 0.2f;
        // With the steady rate at zero and looping off, the 60 particles of the burst are all that
        // this system gives.
        p->emissionRate = 0;
        p->burstCount = 60;
        p->startLifetime = 1.4f;
        p->startSpeed = 6;
        p->startSize = 0.3f;
        p->coneAngle = 80;
        p->gravity = 4;
    }
    return p;
}

}  // namespace

void CompletionBuilder::BuildComplete() {
    // Comes before the Sprite::Create calls below, which find their pictures by MapPictures names.
    MapPictures::Register();
    SoundBank& sounds = SoundBank::Current();
    GameObject* canvas = Stage();

    GameObject* bg = Create("Background");
    // At z 10 the background is 25 units from the camera and behind everything else; the sorting
    // order of -10 says the same for sprites.
    bg->transform().SetPosition(Vec3(0, 0, 10));
    auto* background = bg->AddComponent<engine::SpriteRenderer>();
    background->sortingOrder = -10;
    // Wide enough for any window the camera looks through.
    const Vec2 bgSize(80, 45);

    GameObject* pipe = Create("Pipe");
    pipe->transform().SetPosition(Vec3(0, -4.6f, 0));
    auto* pipePicture = pipe->AddComponent<engine::SpriteRenderer>();
    pipePicture->sprite = engine::Sprite::Create(MapPictures::kPipe, MapPictures::kPipe, Vec2(12, 3));

    // The ambient bubbles start below the pipe and behind it (z 2); the burst sits at the pipe's
    // own height and just in front (z -0.5).
    engine::ParticleSystem* ambient = Bubbles("Particles", Vec3(0, -10, 2), true);
    engine::ParticleSystem* burst = Bubbles("SuccessParticles", Vec3(0, -4.6f, -0.5f), false);
    burst->gameObject().SetActive(false);

    engine::Text* level = Label("LevelText", canvas, "", 84, Vec2(0, 150), false);
    engine::Text* complete = Label("CompleteText", canvas, "Puzzle complete!", 48, Vec2(0, 60), true);
    engine::Text* count = Label("LevelCount", canvas, " ", 56, Vec2(0, -60), false);
    engine::Text* island = Label("IslandText", canvas, "A new island rises from the sea!", 40, Vec2(0, -250), true);
    island->gameObject().SetActive(false);

    // Two sources on one object, each with its own clip, so neither sound has to swap out the
    // other's.
    GameObject* voices = Create("CompletionSounds");
    auto* tone = voices->AddComponent<engine::AudioSource>();
    tone->clip = sounds.countUp;
    tone->outputGroup = "FX";
    auto* join = voices->AddComponent<engine::AudioSource>();
    join->clip = sounds.clunk;
    join->outputGroup = "FX";

    // The fields are set after AddComponent, so Completion must not use them while it is being
    // added.
    auto* completion = Create("Completion")->AddComponent<Completion>();
    completion->levelText = level;
    completion->completeText = &complete->gameObject();
    completion->levelCount = count;
    completion->pipe = pipe;
    completion->particles = &ambient->gameObject();
    completion->successToneSource = tone;
    completion->pipeJoinSource = join;
    completion->successParticles = &burst->gameObject();
    completion->islandText = &island->gameObject();
    completion->background = background;
    // The background renderer has no sprite yet; Completion gets every candidate, all cut to one
    // size, to pick from.
    for (const char* name : MapPictures::kCompleteBackgrounds)
        completion->bgImages.push_back(engine::Sprite::Create(name, name, bgSize));
}
