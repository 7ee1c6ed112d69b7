#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/services/GameServices.h"
#include "engine/storage/Preferences.h"
#include "game/localisation/TextManager.h"
#include "game/progress/SaveData.h"
#include "game/stage/Fading.h"
#include "game/scenes/Intro.h"
#include "game/stage/Music.h"
#include "tests/game/scenes/BootFixture.h"

namespace {

using engine::Preferences;

class IntroTest : public BootFixture {
protected:
    // Loads the boot scene and runs its first frame (boot happens there).
    Intro* Boot() {
        world().LoadSceneNow("Intro");
        Frame();
        engine::GameObject* go = engine::GameObject::Find("Intro");
        return go ? go->GetComponent<Intro>() : nullptr;
    }
};

// A client that answers only when told to, as a real account service does.
class DeferredServices : public engine::GameServicesClient {
public:
    explicit DeferredServices(std::function<void(bool)>* pending) : pending_(pending) {}
    void Authenticate(std::function<void(bool)> done) override { *pending_ = std::move(done); }
    bool IsAuthenticated() const override { return false; }
    void ReportAchievement(const std::string&, double, std::function<void(bool)>) override {}

private:
    std::function<void(bool)>* pending_;
};

TEST_F(IntroTest, StoredVolumesGoToTheMixerInTheSlidersRangeAndAbsentMusicBecomesMinusSeven) {
    struct Case {
        std::optional<float> music, fx;
        float expectMusic, expectFx;
        bool fxKept;  // the effects key is still there after boot
    };
    // The mixer's own effects level stands at -3 before boot.
    const Case cases[] = {
        {std::nullopt, std::nullopt, -7.0f, -3.0f, false},
        {-80.0f, -80.0f, -80.0f, -80.0f, true},  // a silenced slider stays silent
        {-20.5f, 0.0f, -20.5f, 0.0f, true},
        // A stored volume the sliders cannot give is held to their range
        // (-80, silent, to 0); one that is no number counts as none.
        {5.0f, std::nullopt, 0.0f, -3.0f, false},
        {1e38f, -1e38f, 0.0f, -80.0f, true},
        {NAN, NAN, -7.0f, -3.0f, false},
        {INFINITY, -INFINITY, -7.0f, -3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectMusic);
        Restart();
        if (c.music) Preferences::SetFloat("VolumeMusic", *c.music);
        if (c.fx) Preferences::SetFloat("VolumeFX", *c.fx);
        Preferences::SetInt("MenuHasAnimated", 1);
        mixer().SetFloat("VolumeFX", -3.0f);

        ASSERT_NE(Boot(), nullptr);
        EXPECT_EQ(MixerValue("VolumeMusic"), c.expectMusic);
        EXPECT_EQ(MixerValue("VolumeFX"), c.expectFx);
        EXPECT_EQ(Preferences::GetFloat("VolumeMusic", 999), c.expectMusic);
        EXPECT_EQ(Preferences::HasKey("VolumeFX"), c.fxKept);
        if (c.fxKept) {
            EXPECT_EQ(Preferences::GetFloat("VolumeFX", 999), c.expectFx);
        }
        EXPECT_FALSE(Preferences::HasKey("MenuHasAnimated"));
    }
}

TEST_F(IntroTest, LanguageComesFromTheStoreOrTheDeviceAndSelectsItsTable) {
    struct Case {
        const char* locale;
        std::optional<std::string> stored;
        std::string expectStored;
        std::string play;  // what "Play" reads after boot
    };
    const Case cases[] = {
        {"de_DE.UTF-8", std::nullopt, "German", "Spielen"},
        {"fr-CA", std::nullopt, "French", "Jouer"},
        // Outside the ten, or a variant named differently: the English keys.
        {"sv_SE.UTF-8", std::nullopt, "Swedish", "Play"},
        {"zh_TW.UTF-8", std::nullopt, "ChineseTraditional", "Play"},
        // No locale at all: English, a name the settings page offers.
        {"", std::nullopt, "English", "Play"},
        // A stored choice wins over the device and is kept as it is.
        {"de_DE.UTF-8", std::string("French"), "French", "Jouer"},
        {"de_DE.UTF-8", std::string("English"), "English", "Play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " / " + c.expectStored);
        Restart();
        WriteLanguage("German", "msgid \"Play\"\nmsgstr \"Spielen\"\n\n");
        WriteLanguage("French", "msgid \"Play\"\nmsgstr \"Jouer\"\n\n");
        // Even with an English file present, "English" at boot means the keys.
        WriteLanguage("English", "msgid \"Play\"\nmsgstr \"Play (file)\"\n\n");
        engine::SystemLocale::SetOverride(c.locale);
        if (c.stored) Preferences::SetString("Language", *c.stored);

        ASSERT_NE(Boot(), nullptr);
        EXPECT_EQ(Preferences::GetString("Language"), c.expectStored);
        EXPECT_EQ(TextManager::GetText("Play"), c.play);
        EXPECT_EQ(TextManager::textTable.has_value(), c.play != "Play");
    }
}

TEST_F(IntroTest, SignInAnswerIsOnlyLoggedEvenWhenItComesAfterTheBootScene) {
    ASSERT_NE(Boot(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("Login success: True"));

    Restart();
    std::function<void(bool)> pending;
    engine::GameServices::SetClient(std::make_unique<DeferredServices>(&pending));
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(pending);
    EXPECT_FALSE(engine::Log::Contains("Login success"));
    world().Advance(3.0, kDt);
    ASSERT_EQ(engine::Scenes::ActiveName(), "Island");
    pending(false);
    EXPECT_TRUE(engine::Log::Contains("Login success: False"));
}

TEST_F(IntroTest, LogosRunWhileTheIslandLoadsAndTheIslandWaitsForThem) {
    // Last run ended on the second island.
    SaveData::currentIsland = "IslandTwo";
    ASSERT_TRUE(SaveData::SaveGame());
    engine::World::Reset();
    BootScenes::RegisterBootScenes();
    ASSERT_EQ(SaveData::currentIsland, "Island");

    engine::Ref<Intro> intro = Boot();
    ASSERT_TRUE(intro);
    EXPECT_EQ(SaveData::currentIsland, "IslandTwo");
    const double bootTime = world().time();
    EXPECT_TRUE(intro->isAnimating);

    std::optional<double> tolvaneOn, tolvaneOff, studioOn, studioOff, loadStarted, shown;
    bool heldWhileLogos = true;
    while (!shown && world().time() < 5.0) {
        Frame();
        const double t = world().time() - bootTime;
        if (!tolvaneOn && Shown("TolvaneLogo")) tolvaneOn = t;
        if (tolvaneOn && !tolvaneOff && !Shown("TolvaneLogo")) tolvaneOff = t;
        if (!studioOn && Shown("MyLogo")) studioOn = t;
        if (studioOn && !studioOff && !Shown("MyLogo")) studioOff = t;
        if (Intro* live = intro.get(); live && live->islandLoad()) {
            const engine::AsyncOperation& load = *live->islandLoad();
            if (!loadStarted) loadStarted = t;
            // Once ready the load is held at 0.9 for as long as the logos show.
            if (live->isAnimating && t > *loadStarted + 0.05)
                heldWhileLogos = heldWhileLogos && load.progress == 0.9f && !load.allowSceneActivation;
        }
        if (engine::Scenes::ActiveName() == "IslandTwo") shown = t;
    }
    ASSERT_TRUE(tolvaneOn && tolvaneOff && studioOn && studioOff && loadStarted && shown);
    const double frame = kDt + 1e-6;
    EXPECT_NEAR(*tolvaneOn, 0.5, frame);
    EXPECT_NEAR(*tolvaneOff, 1.5, frame);
    EXPECT_NEAR(*loadStarted, 1.5, frame);
    EXPECT_EQ(*loadStarted, *studioOn);
    EXPECT_NEAR(*studioOff, 2.5, frame);
    EXPECT_TRUE(heldWhileLogos);
    // The load was ready a second before the logos ended, and the island
    // comes in the very frame they end.
    EXPECT_GE(*shown, 2.5);
    EXPECT_EQ(*shown, *studioOff);
    EXPECT_FALSE(intro);
}

TEST_F(IntroTest, ASaveNamingNoIslandBootsOnTheFirstIsland) {
    for (const char* island : {"Intro", "", "Nowhere\n"}) {
        SCOPED_TRACE(island);
        Restart();
        SaveData::currentIsland = island;
        ASSERT_NE(Boot(), nullptr);
        world().Advance(3.0, kDt);
        EXPECT_EQ(engine::Scenes::ActiveName(), "Island");
    }
}

TEST_F(IntroTest, LoadItGoesToTheCurrentIslandAtOnceAndLeavesNoLoadHeld) {
    SaveData::currentIsland = "IslandTwo";
    Intro* intro = Boot();
    ASSERT_NE(intro, nullptr);
    intro->LoadIt();
    Frame();
    EXPECT_EQ(engine::Scenes::ActiveName(), "IslandTwo");

    // Pressed during the second logo, while the island waits behind it.
    Restart();
    SaveData::currentIsland = "IslandTwo";
    engine::Ref<Intro> waiting = Boot();
    world().Advance(1.7, kDt);
    ASSERT_TRUE(waiting && waiting->islandLoad());
    waiting->LoadIt();
    Frame();
    EXPECT_EQ(engine::Scenes::ActiveName(), "IslandTwo");
    // Later background loads are not stuck behind a forgotten one.
    std::shared_ptr<engine::AsyncOperation> next = engine::Scenes::LoadAsync("Credits");
    Frame();
    Frame();
    EXPECT_TRUE(next->isDone);
    EXPECT_EQ(engine::Scenes::ActiveName(), "Credits");
}

}  // namespace

namespace {

TEST_F(IntroTest, SceneTableStartsWithIntroAndEverySceneOfTheFlowHasAFadingCamera) {
    EXPECT_EQ(engine::Scenes::BuildIndexOf("Intro"), 0);
    EXPECT_EQ(engine::Scenes::NameAt(1), std::optional<std::string>("Island"));
    for (std::string_view name : BootScenes::kSceneFlow) {
        SCOPED_TRACE(name);
        world().LoadSceneNow(std::string(name));
        engine::GameObject* camera = engine::GameObject::Find("Main Camera");
        ASSERT_NE(camera, nullptr);
        EXPECT_NE(camera->GetComponent<Fading>(), nullptr);
    }

    // A real builder registered first is kept; one registered later replaces
    // the stand-in in its place.
    engine::World::Reset();
    engine::Scenes::Register("Intro", [] {});
    engine::Scenes::Register("Credits", [] { engine::GameObject::Create("RealCredits"); });
    BootScenes::RegisterBootScenes();
    engine::Scenes::Register("Complete", [] { engine::GameObject::Create("RealComplete"); });
    EXPECT_EQ(engine::Scenes::BuildIndexOf("Intro"), 0);
    world().LoadSceneNow("Credits");
    EXPECT_NE(engine::GameObject::Find("RealCredits"), nullptr);
    world().LoadSceneNow("Complete");
    EXPECT_NE(engine::GameObject::Find("RealComplete"), nullptr);
    world().LoadSceneNow("Intro");
    EXPECT_NE(engine::GameObject::Find("Intro"), nullptr);
}

TEST_F(IntroTest, MusicAndSaveDataComeWithTheBootSceneAndStay) {
    ASSERT_NE(Boot(), nullptr);
    world().Advance(3.0, kDt);
    ASSERT_EQ(engine::Scenes::ActiveName(), "Island");
    ASSERT_TRUE(Music::instance);
    EXPECT_EQ(Music::instance->gameObject().name, "Music");
    EXPECT_TRUE(SaveData::saveData);
}

}  // namespace
