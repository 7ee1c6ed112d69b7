#include "game/scenes/Menu.h"

#include "engine/core/WorldReset.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/ButtonLevel.h"
#include "game/progress/SaveData.h"

thread_local bool Menu::seenIt = false;

namespace {
const engine::WorldResetHook resetMenu([] { Menu::seenIt = false; });
const SaveData::DeleteHook forgetTitle([] { Menu::seenIt = false; });

constexpr const char* kScreenshots = "screenshots/";

engine::GameObject* PanelOf(const engine::Ref<engine::Image>& image) {
    engine::Image* i = image.get();
    engine::Transform* parent = i ? i->transform().parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}
}  // namespace

Menu* Menu::Find() {
    engine::GameObject* go = engine::GameObject::Find("MainUI");
    return go ? go->GetComponent<Menu>() : nullptr;
}

void Menu::Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.get()) go->SetActive(shown);
}

void Menu::Awake() { HideLevelImage(); }

void Menu::Start() {
    const std::string island = engine::Scenes::ActiveName();
    if (SaveData::currentIsland != island) {
        SaveData::currentIsland = island;
        SaveData::SaveGame();
    }
    if (seenIt || !titleUI) {
        seenIt = true;
        PlayGame();
        return;
    }
    seenIt = true;
    Show(titleUI, true);
    Show(mainUI, false);
    Show(menuButton, false);
}

void Menu::PlayGame() {
    Show(titleUI, false);
    Show(mainUI, ButtonLevel::selectedButton.get() != nullptr);
    Show(menuButton, true);
}

void Menu::UpdateLevelImage() {
    ButtonLevel* selected = ButtonLevel::selectedButton.get();
    engine::Image* image = levelImage.get();
    if (!selected || !image) return;
    const std::string path = kScreenshots + selected->gameObject().name;
    if (!engine::TextureLibrary::Contains(path)) {
        std::optional<engine::Picture> picture = engine::Resources::LoadPicture(path);
        if (!picture) return;
        engine::TextureLibrary::Register(path, std::move(*picture));
    }
    image->sprite = engine::Sprite::Create(path, path);
    if (engine::GameObject* panel = PanelOf(levelImage)) panel->SetActive(true);
}

void Menu::HideLevelImage() {
    if (engine::GameObject* panel = PanelOf(levelImage)) panel->SetActive(false);
}

void Menu::ShowLoading(const std::string& levelName, const std::shared_ptr<engine::Sprite>& difficultyIcon) {
    engine::Text* label = loadingLevelName.get();
    if (!label) return;
    label->text = levelName;
    if (engine::Transform* parent = label->transform().parent()) parent->gameObject().SetActive(true);
    if (engine::Image* icon = loadingDifficulty.get()) icon->sprite = difficultyIcon;
}
