#include "game/scenes/Intro.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemLocale.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/World.h"
#include "engine/services/GameServices.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/localisation/TextManager.h"
#include "game/progress/PendingSolve.h"
#include "game/progress/PreferenceKeys.h"
#include "game/progress/StoredVolume.h"
#include "game/progress/SaveData.h"

namespace {

constexpr const char* kSecondIsland = "IslandTwo";

// A name read from the save file, safe to put in a log line.
std::string Printable(const std::string& text) {
    std::string out = text.substr(0, 64);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.get()) go->SetActive(shown);
}

}  // namespace

void Intro::Start() {
    using engine::Preferences;
    using namespace PreferenceKeys;
    engine::AudioMixer& mixer = masterMixer ? *masterMixer : engine::World::Current().Get<engine::AudioSystem>().mixer();

    Preferences::DeleteKey(kMenuHasAnimated);

    // Stored volumes go to the mixer in the range the settings page sets:
    // -80 is how it silences a group, so that stays. One that is no number
    // is as good as none, and the store is put right to what is used. The
    // mixer parameters are named as the keys.
    const std::optional<float> music = StoredVolume(kVolumeMusic);
    mixer.SetFloat(kVolumeMusic, music.value_or(kVolumeMusicDefault));
    if (!music || *music != Preferences::GetFloat(kVolumeMusic, kVolumeMusicDefault))
        Preferences::SetFloat(kVolumeMusic, music.value_or(kVolumeMusicDefault));
    if (const std::optional<float> fx = StoredVolume(kVolumeFX)) {
        mixer.SetFloat(kVolumeFX, *fx);
        if (*fx != Preferences::GetFloat(kVolumeFX, *fx)) Preferences::SetFloat(kVolumeFX, *fx);
    } else {
        Preferences::DeleteKey(kVolumeFX);
    }

    std::string language;
    if (Preferences::HasKey(kLanguage)) {
        language = Preferences::GetString(kLanguage);
    } else {
        language = TextManager::SystemLanguageName(engine::SystemLocale::Name());
        Preferences::SetString(kLanguage, language);
    }
    TextManager::LoadLanguage(TextManager::BootLanguage(language));

    // Writes killed midway (the game closed during a save) leave their
    // temporary files behind; nothing else ever clears them.
    engine::FileIO::RemoveStaleTemporaries(engine::Paths::DataFolder());
    engine::FileIO::RemoveStaleTemporaries(engine::Paths::ConfigFolder());
    SaveData::LoadGame();
    PendingSolve::Settle(isPuzzle);

    StartSequence(LogoSequence());

    engine::GameServices::Client().Authenticate(&Intro::LoginResult);
}

void Intro::LoginResult(bool success) {
    engine::Log::Info(std::string("Login success: ") + (success ? "True" : "False"));
}

void Intro::LoadIt() {
    // A held background load left behind would hold up every later one, so
    // an island load already under way is let in instead of loading twice.
    if (islandLoad_ && !islandLoad_->isDone) {
        islandLoad_->allowSceneActivation = true;
        return;
    }
    engine::Scenes::Load(IslandToLoad());
}

engine::Sequence Intro::LogoSequence() {
    isAnimating = true;
    co_await engine::Seconds(0.5);
    Show(tolvaneLogo, true);
    co_await engine::Seconds(1);
    Show(tolvaneLogo, false);
    // The island loads behind the second logo and waits for it.
    StartSequence(LoadIsland());
    Show(myLogo, true);
    co_await engine::Seconds(1);
    Show(myLogo, false);
    isAnimating = false;
}

engine::Sequence Intro::LoadIsland() {
    std::shared_ptr<engine::AsyncOperation> load = engine::Scenes::LoadAsync(IslandToLoad());
    islandLoad_ = load;
    load->allowSceneActivation = false;
    while (!load->isDone) {
        // 0.9 is what a finished load reports while it is held.
        if (load->progress == 0.9f && !isAnimating) load->allowSceneActivation = true;
        co_await engine::NextFrame();
    }
}

std::string Intro::IslandToLoad() {
    std::string island = SaveData::currentIsland.value_or("");
    if (island == kSecondIsland && engine::Scenes::Exists(island)) return island;
    if (island != SaveData::kFirstIsland)
        engine::Log::Warning("The save names no island we know (\"" + Printable(island) + "\"); starting on " + SaveData::kFirstIsland + ".");
    return SaveData::kFirstIsland;
}
