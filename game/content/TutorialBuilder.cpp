#include "game/content/TutorialBuilder.h"

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ambience/CitizenPerson.h"
#include "game/ambience/Tutorial.h"
#include "game/ambience/TutorialFail.h"
#include "game/ambience/TutorialLabels.h"
#include "game/art/StoryPictures.h"
#include "game/board/Board.h"
#include "game/board/Direction.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

GameObject* Create(const std::string& name, GameObject* parent) {
    return GameObject::Create(name, parent ? &parent->transform() : nullptr);
}

std::string CellName(const char* kind, const LevelFile::Cell& c) {
    return std::string(kind) + "-" + std::to_string(c.col) + "-" + std::to_string(c.row);
}

engine::Image* Picture(GameObject* parent, const std::string& name, const std::string& picture, Vec2 anchor,
                       Vec2 position, Vec2 size) {
    GameObject* go = Create(name, parent);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = engine::Sprite::Create(picture, picture);
    image->preserveAspect = true;
    image->raycastTarget = false;  // hints never take a touch from the board
    return image;
}

// Turn that makes the hand, drawn pointing up, point along `d`.
float PointingAngle(Sokoban::Direction d) {
    switch (d) {
        case Sokoban::Direction::Left: return 90;
        case Sokoban::Direction::Right: return 270;
        case Sokoban::Direction::Down: return 180;
        case Sokoban::Direction::Up: break;
    }
    return 0;
}

// A picture hanging under the middle of the level control `name`, so it
// follows the control wherever the screen's layout puts it (none without it).
engine::Image* UnderControl(const char* name, const std::string& picture, const std::string& objectName, float gap, float size) {
    GameObject* control = GameObject::Find(name);
    if (!control) return nullptr;
    engine::Image* image = Picture(control, objectName, picture, Vec2(0.5f, 0), Vec2(0, -gap), Vec2(size, size));
    image->rectTransform()->pivot = Vec2(0.5f, 1);
    return image;
}

void BuildTutorial(const LevelFile::Data& level, const LevelFile::Tutorial& tutorial, GameObject* canvas) {
    const auto fingerSprite = engine::Sprite::Create(StoryPictures::kFinger, StoryPictures::kFinger, Vec2(0.8f, 0.8f));
    GameObject* fingers = Create(TutorialBuilder::kFingers, nullptr);
    std::vector<GameObject*> fingerObjects;
    for (const LevelFile::Finger& f : tutorial.fingers) {
        GameObject* go = Create(CellName("Finger", f.at), fingers);
        // Behind the cell, its tip over it, pointing the way to push.
        const Vec3 towards = Sokoban::ToVector(f.points);
        const Vec3 cell = level.ToWorld(f.at);
        go->transform().SetPosition(Vec3(cell.x - towards.x * 0.6f, cell.y - towards.y * 0.6f, TutorialBuilder::kAbove));
        go->transform().SetEulerAngles(Vec3(0, 0, PointingAngle(f.points)));
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sprite = fingerSprite;
        r->sortingOrder = 20;
        go->SetActive(f.shown);
        fingerObjects.push_back(go);
    }

    // Below the undo button's arrow; it pulses with the button.
    GameObject* tooltip = nullptr;
    if (engine::Image* prompt =
            UnderControl(TutorialFail::kUndoButton, StoryPictures::kUndoPrompt, TutorialBuilder::kUndoTooltip, 66, 72)) {
        tooltip = &prompt->gameObject();
        tooltip->SetActive(false);
    }

    for (const LevelFile::HintVolume& v : tutorial.volumes) {
        GameObject* go = Create(CellName("HintVolume", v.at), nullptr);
        go->transform().SetPosition(level.ToWorld(v.at));
        go->layer = Sokoban::Layer::Watch;
        auto* box = go->AddComponent<engine::BoxCollider>();
        // Smaller than a cell, so a piece on the next cell does not reach it.
        box->SetSize(Vec3(0.5f, 0.5f, 0.5f));
        box->isTrigger = true;
        auto* hint = go->AddComponent<TutorialFail>();
        hint->tutorialFingers = fingers;
        hint->isUndoTrigger = v.undo;
        if (v.finger >= 0) hint->finger = fingerObjects[static_cast<std::size_t>(v.finger)];
        hint->undoTooltip = tooltip;
        hint->rotationRequired = v.rotation.has_value();
        hint->rot = v.rotation.value_or(Vec3::zero());
    }
    if (!tutorial.volumes.empty())
        if (GameObject* undo = GameObject::Find(TutorialFail::kUndoButton))
            if (auto* button = undo->GetComponent<engine::Button>()) button->onPress.AddListener([] { TutorialFail::PressedUndo(); });

    if (!canvas) return;
    if (!tutorial.pictures.empty()) {
        GameObject* layer = Create(TutorialBuilder::kPictures, canvas);
        auto* rect = layer->AddComponent<engine::RectTransform>();
        // In the bottom right corner, clear of the board and the way in.
        rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(1, 0);
        const float size = 120, gap = 12;
        const float width = static_cast<float>(tutorial.pictures.size()) * (size + gap) - gap;
        rect->anchoredPosition = Vec2(-24, 24);
        rect->sizeDelta = Vec2(width, size);
        for (std::size_t i = 0; i < tutorial.pictures.size(); ++i)
            Picture(layer, "Hint-" + tutorial.pictures[i], StoryPictures::Hint(tutorial.pictures[i]), Vec2(0, 0.5f),
                    Vec2(static_cast<float>(i) * (size + gap), 0), Vec2(size, size));
        layer->AddComponent<Tutorial>();
    }
    if (tutorial.labels) {
        GameObject* group = Create(TutorialBuilder::kLabels, canvas);
        group->AddComponent<engine::RectTransform>()->Stretch();
        group->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
        // Arrows under the undo and restart buttons, pointing at them.
        auto* labels = group->AddComponent<TutorialLabels>();
        const std::pair<const char*, engine::Ref<GameObject>*> arrows[] = {{TutorialFail::kUndoButton, &labels->label1},
                                                                           {"RestartButton", &labels->label2}};
        int k = 0;
        for (const auto& [control, label] : arrows) {
            engine::Image* arrow = UnderControl(control, StoryPictures::kArrow, "Label" + std::to_string(++k), 6, 56);
            if (!arrow) continue;
            arrow->gameObject().AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
            *label = &arrow->gameObject();
        }
    }
}

void BuildCitizens(const LevelFile::Data& level, GameObject* player) {
    for (const LevelFile::Citizen& c : level.citizens) {
        const std::string look = StoryPictures::KnownLook(c.look) ? c.look : StoryPictures::kLooks[0];
        GameObject* go = Create(CellName("Citizen", c.at), nullptr);
        const Vec3 cell = level.ToWorld(c.at);
        go->transform().SetPosition(Vec3(cell.x, cell.y, TutorialBuilder::kAbove));
        GameObject* sprite = Create(CitizenPerson::kSpriteChild, go);
        auto* renderer = sprite->AddComponent<engine::SpriteRenderer>();
        const Vec2 size(0.75f, 1.0f);
        auto* person = go->AddComponent<CitizenPerson>();
        person->facingForwardSad = engine::Sprite::Create(StoryPictures::Front(look), StoryPictures::Front(look), size);
        person->facingSideSad = engine::Sprite::Create(StoryPictures::Side(look), StoryPictures::Side(look), size);
        person->facingForwardHappy = person->facingForwardSad;
        renderer->sprite = person->facingForwardSad;
        renderer->sortingOrder = 10;
        person->spriteRenderer = renderer;
        person->player = player;
        person->enableNum = c.enableNum;
        person->disableNum = c.disableNum;
    }
}

}  // namespace

void TutorialBuilder::Build(const LevelFile::Data& level, GameObject* levelCanvas, GameObject* player) {
    if (!level.tutorial && level.citizens.empty()) return;
    StoryPictures::Register();
    if (level.tutorial) BuildTutorial(level, *level.tutorial, levelCanvas);
    BuildCitizens(level, player);
}
