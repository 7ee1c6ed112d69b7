#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ambience/CitizenPerson.h"
#include "game/ambience/CitizenTrigger.h"
#include "game/progress/SaveData.h"
#include "game/progress/Unlocker.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

std::vector<std::string> Solved(int n, const std::string& last = "") {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("P" + std::to_string(i));
    if (!last.empty() && n > 0) out.back() = last;
    return out;
}

class CitizenTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
    static void Frame() { engine::World::Current().Frame(kDt); }

    // A conversation of `pages` pages for `levelToBeat`, with its bubble,
    // portrait, voice and next button; the titles shown when asked.
    CitizenTrigger* Conversation(const std::string& levelToBeat, int pages, bool titles = false) {
        engine::World::Current().BeginBuild();
        titlesUI = GameObject::Create("Titles");
        titlesUI->SetActive(titles);
        levelName = GameObject::Create("LevelNameBand");
        bubble = GameObject::Create("Bubble");
        auto* text = GameObject::Create("Talk", &bubble->transform())->AddComponent<engine::Text>();
        auto* head = GameObject::Create("Head", &bubble->transform())->AddComponent<engine::Image>();
        next = GameObject::Create("NextButton", &bubble->transform())->AddComponent<engine::Button>();
        GameObject* sounds = GameObject::Create("Sounds");
        voice = sounds->AddComponent<engine::AudioSource>();
        submit = sounds->AddComponent<engine::AudioSource>();
        submit->clip = engine::AudioClip::Create("submit", std::vector<float>(2205, 0.1f), 22050);
        trigger = GameObject::Create("Citizen")->AddComponent<CitizenTrigger>();
        trigger->talkText = text;
        trigger->talkHead = head;
        trigger->talkSound = voice;
        trigger->submitSound = submit;
        trigger->nextButton = next;
        trigger->levelToBeat = levelToBeat;
        trigger->titlesUI = titlesUI;
        trigger->levelNameUI = levelName;
        for (int i = 0; i < pages; ++i) {
            ::Conversation page;
            page.dialogue = "Page " + std::to_string(i);
            page.headSprite = engine::Sprite::Create("head" + std::to_string(i), "", engine::Vec2(1, 1));
            page.vocalSound = engine::AudioClip::Create("voice", std::vector<float>(2205, 0.1f), 22050);
            page.voicePitch = 1.0f + 0.25f * static_cast<float>(i);
            trigger->dialogue.push_back(page);
        }
        engine::World::Current().EndBuild();
        return trigger;
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    GameObject *titlesUI = nullptr, *levelName = nullptr, *bubble = nullptr;
    engine::Button* next = nullptr;
    engine::AudioSource *voice = nullptr, *submit = nullptr;
    CitizenTrigger* trigger = nullptr;
};

TEST_F(CitizenTest, WhichConversationStarts) {
    const struct {
        const char* name;
        const char* levelToBeat;
        int solvedBefore;     // recorded when the map loads
        const char* justWon;  // "" for none; recorded by the unlock after the map loads
        bool sawIntro;
        bool starts;
    } cases[] = {
        {"first launch: the first visit", "None", 0, "", false, true},
        {"first launch: a puzzle's talk waits", "1-B", 0, "", false, false},
        {"first launch: the last talk waits", "All", 0, "", false, false},
        {"the first visit once a run", "None", 0, "", true, false},
        {"the named puzzle just solved", "1-B", 3, "1-B", false, true},
        {"another puzzle solved", "1-B", 3, "1-C", false, false},
        {"the named puzzle solved again", "1-B", 3, "1-B!", false, false},
        {"49th solve: the last talk", "All", 48, "P48", false, true},
        {"49th solve: no puzzle's talk", "P48", 48, "P48", false, false},
        {"49th solve: no first visit", "None", 48, "P48", false, false},
        {"48th solve: not yet the last talk", "All", 47, "P47", false, false},
        {"50th solve: the last talk is over", "All", 49, "P49", false, false},
    };
    for (const auto& c : cases) {
        engine::World::Reset();
        std::string won = c.justWon;
        const bool again = !won.empty() && won.back() == '!';
        if (again) won.pop_back();
        SaveData::completedPuzzles = Solved(c.solvedBefore);
        if (again) SaveData::completedPuzzles.push_back(won);
        if (!won.empty()) Unlocker::newlyUnlockedLevel = won;
        CitizenTrigger::sawIntro = c.sawIntro;
        Conversation(c.levelToBeat, 2);
        // The unlock records the win a moment after the map loads.
        const bool unlock = !won.empty() && !again;
        Unlocker::unlocking = unlock;
        Frame();
        if (unlock) SaveData::completedPuzzles.push_back(won);
        Unlocker::unlocking = false;
        RunFrames(3);
        EXPECT_EQ(trigger->talking(), c.starts) << c.name;
        if (c.starts) {
            EXPECT_TRUE(CitizenTrigger::sawIntro) << c.name;
        }
    }
}

TEST_F(CitizenTest, WaitsForTheTitlesAndTheUnlock) {
    Conversation("None", 1, true);
    Unlocker::unlocking = true;
    RunFrames(5);
    titlesUI->SetActive(false);
    RunFrames(5);
    EXPECT_FALSE(trigger->talking());
    Unlocker::unlocking = false;
    RunFrames(2);
    EXPECT_TRUE(trigger->talking());
    EXPECT_FALSE(levelName->activeSelf());
}

TEST_F(CitizenTest, PagesShowTextPortraitAndVoiceThenClose) {
    Conversation("None", 3);
    RunFrames(3);
    ASSERT_TRUE(trigger->talking());
    auto* text = trigger->talkText.get();
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(text->text, "Page " + std::to_string(page));
        EXPECT_EQ(trigger->talkHead->sprite, trigger->dialogue[static_cast<std::size_t>(page)].headSprite);
        EXPECT_TRUE(voice->isPlaying());
        EXPECT_FLOAT_EQ(voice->pitch(), 1.0f + 0.25f * static_cast<float>(page));
        EXPECT_TRUE(next->Click());
        EXPECT_TRUE(submit->isPlaying());
    }
    EXPECT_FALSE(trigger->talking());
    EXPECT_EQ(trigger->currentIndex, 0);
    // Nothing selected on the map: the level's name stays hidden.
    EXPECT_FALSE(levelName->activeSelf());
    RunFrames(120);
    EXPECT_FALSE(trigger->talking()) << "once a scene load";
}

TEST_F(CitizenTest, OnePageClosesOnTheFirstNext) {
    Conversation("None", 1);
    RunFrames(3);
    ASSERT_TRUE(trigger->talking());
    next->Click();
    EXPECT_FALSE(trigger->talking());
}

TEST_F(CitizenTest, AFigureIsThereFromEnableNumUntilDisableNum) {
    const struct {
        int solved;
        bool figure, citizen;
    } cases[] = {{0, false, true}, {2, false, true}, {3, true, true}, {9, true, true}, {10, true, false}, {12, true, false}};
    for (const auto& c : cases) {
        engine::World::Reset();
        SaveData::completedPuzzles = Solved(c.solved);
        engine::World::Current().BeginBuild();
        GameObject* citizen = GameObject::Create("Citizen");
        GameObject* sprite = GameObject::Create(CitizenPerson::kSpriteChild, &citizen->transform());
        auto* person = citizen->AddComponent<CitizenPerson>();
        person->spriteRenderer = sprite->AddComponent<engine::SpriteRenderer>();
        person->enableNum = 3;
        person->disableNum = 10;
        engine::World::Current().EndBuild();
        Frame();
        EXPECT_EQ(sprite->activeSelf(), c.figure) << c.solved << " solved";
        EXPECT_EQ(citizen->activeSelf(), c.citizen) << c.solved << " solved";
    }
}

TEST_F(CitizenTest, AFigureLooksAtThePlayerInItsRow) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetPosition(Vec3(0, 0, -10));
    camera->AddComponent<engine::Camera>();
    GameObject* player = GameObject::Create("Player");
    GameObject* citizen = GameObject::Create("Citizen");
    citizen->transform().SetPosition(Vec3(1, 1, 0));
    GameObject* sprite = GameObject::Create(CitizenPerson::kSpriteChild, &citizen->transform());
    auto* person = citizen->AddComponent<CitizenPerson>();
    auto* renderer = sprite->AddComponent<engine::SpriteRenderer>();
    person->spriteRenderer = renderer;
    person->player = player;
    person->facingForwardSad = engine::Sprite::Create("front", "", engine::Vec2(1, 1));
    person->facingSideSad = engine::Sprite::Create("side", "", engine::Vec2(1, 1));
    const struct {
        Vec3 player;
        const char* sprite;
        float scaleX;
    } cases[] = {
        {Vec3(-2, 1.1f, 0), "side", 1},    // left, same row
        {Vec3(3, 0.8f, 0), "side", -1},    // right, same row
        {Vec3(1.2f, 1, 0), "side", -1},    // in front: no change
        {Vec3(-2, 2, 0), "front", -1},     // another row (the scale is left as it was)
    };
    for (const auto& c : cases) {
        player->transform().SetPosition(c.player);
        Frame();
        EXPECT_EQ(renderer->sprite->name, c.sprite) << c.player.x << ", " << c.player.y;
        EXPECT_FLOAT_EQ(sprite->transform().localScale().x, c.scaleX) << c.player.x << ", " << c.player.y;
    }
}

}  // namespace
