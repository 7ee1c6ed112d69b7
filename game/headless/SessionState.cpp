#include "game/headless/SessionState.h"

#include <algorithm>
#include <string>
#include <vector>
#include <variant>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/registry/PuzzleScenes.h"
#include "game/play/PuzzleRun.h"
#include "game/play/StateJson.h"
#include "game/hints/HintController.h"
#include "game/progress/Achievements.h"
#include "game/progress/ButtonLevel.h"
#include "game/progress/SaveData.h"
#include "game/progress/Unlocker.h"
#include "game/scenes/Menu.h"

using json = nlohmann::ordered_json;

namespace {

json Optional(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

json Save() {
    return json{{"completed", SaveData::completedPuzzles},
                {"last", Optional(SaveData::lastPuzzlePlayed)},
                {"island", Optional(SaveData::currentIsland)}};
}

json Prefs() {
    json out = json::object();
    for (const auto& [key, value] : engine::Preferences::All())
        std::visit([&out, &key = key](const auto& v) { out[key] = v; }, value);
    return out;
}

json Buttons() {
    json out = json::array();
    const auto all = engine::World::Current().FindObjectsOfType<ButtonLevel>(true);
    if (all.empty()) return out;
    // The map's buttons share one parent; read them in its child order.
    const engine::Transform* parent = all.front()->transform().parent();
    std::vector<const ButtonLevel*> ordered;
    if (parent) {
        for (const engine::Transform* child : parent->children())
            if (const auto* button = child->gameObject().GetComponent<ButtonLevel>()) ordered.push_back(button);
    } else {
        ordered.assign(all.begin(), all.end());
    }
    for (const ButtonLevel* button : ordered) {
        const engine::Button* control = button->button();
        out.push_back(json{{"name", button->gameObject().name},
                           {"state", button->StateName()},
                           {"interactable", control && control->IsInteractable()},
                           {"scale", StateJson::Number(button->transform().localScale().x)},
                           {"pos", StateJson::Vector(button->transform().position())}});
    }
    return out;
}

json CameraState() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    return json{{"pos", StateJson::Vector(camera->transform().position())},
                {"fov", StateJson::Number(camera->fieldOfView)}};
}

json Texts() {
    json out = json::array();
    for (const engine::Graphic* graphic : engine::Canvas::GraphicsInDrawOrder()) {
        const auto* label = dynamic_cast<const engine::Text*>(graphic);
        if (!label || label->text.empty() || label->color.a <= 0) continue;
        if (engine::CanvasGroup::EffectiveAlpha(label->gameObject()) <= 0) continue;
        out.push_back(json{{"name", label->gameObject().name}, {"text", label->text}});
    }
    return out;
}

// Every control of the user interface on screen, once each, in draw order,
// with whether it can be used (sliders with their value).
json Controls() {
    json out = json::array();
    std::vector<const engine::Selectable*> seen;
    for (const engine::Graphic* graphic : engine::Canvas::GraphicsInDrawOrder()) {
        const auto* control = graphic->gameObject().GetComponent<engine::Selectable>();
        if (!control || std::find(seen.begin(), seen.end(), control) != seen.end()) continue;
        if (engine::CanvasGroup::EffectiveAlpha(control->gameObject()) <= 0) continue;
        seen.push_back(control);
        json item{{"name", control->gameObject().name}, {"interactable", control->IsInteractable()}};
        if (const auto* slider = dynamic_cast<const engine::Slider*>(control)) item["value"] = StateJson::Number(slider->value());
        out.push_back(std::move(item));
    }
    return out;
}

json Focus() {
    const engine::EventSystem* events = engine::EventSystem::current();
    const engine::GameObject* go = events ? events->currentSelectedGameObject() : nullptr;
    return go && go->activeInHierarchy() ? json(go->name) : json(nullptr);
}

// The picture the map shows for the selected level, when its panel is up.
json LevelPicture() {
    const Menu* menu = Menu::Find();
    const engine::Image* image = menu ? menu->levelImage.get() : nullptr;
    if (!image || !image->gameObject().activeInHierarchy() || !image->sprite) return nullptr;
    return image->sprite->texture;
}

// The puzzle's hint: working it out, what it last showed ("walk", or "undo"
// from a dead end), and whether its table is read.
json Hint(const HintController& hint) {
    const HintController::Plan::Kind kind = hint.lastPlan().kind;
    const json plan = kind == HintController::Plan::Kind::Walk          ? json("walk")
                      : kind == HintController::Plan::Kind::UndoNeeded ? json("undo")
                                                                        : json(nullptr);
    return json{{"thinking", hint.IsThinking()}, {"plan", plan}, {"table", hint.table != nullptr}};
}

}  // namespace

json SessionState::Read() {
    const engine::World& world = engine::World::Current();
    json out;
    out["scene"] = world.activeSceneName();
    out["time"] = StateJson::Number(world.time());
    out["save"] = Save();
    out["prefs"] = Prefs();
    out["newlyUnlocked"] = Optional(Unlocker::newlyUnlockedLevel);
    out["unlocking"] = Unlocker::unlocking;
    const ButtonLevel* selected = ButtonLevel::selectedButton.get();
    out["selected"] = selected ? json(selected->gameObject().name) : json(nullptr);
    out["buttons"] = Buttons();
    out["camera"] = CameraState();
    out["texts"] = Texts();
    out["controls"] = Controls();
    out["focus"] = Focus();
    out["levelPicture"] = LevelPicture();
    out["quit"] = engine::Application::quitRequested();
    out["achievements"] = Achievements::completedIndexes;

    const auto& lines = engine::Log::Lines();
    // A world reset clears the log; start again from its first line.
    if (logRead_ > lines.size()) logRead_ = 0;
    out["log"] = json(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(logRead_), lines.end()));
    logRead_ = lines.size();

    if (const auto level = PuzzleScenes::PuzzleOf(world.activeSceneName())) {
        out["puzzle"] = PuzzleRun::BoardState(*level);
        // Beside the board, which reads as `play` prints it.
        if (const auto* hint = world.FindObjectOfType<HintController>(true)) out["hint"] = Hint(*hint);
    }
    return out;
}
