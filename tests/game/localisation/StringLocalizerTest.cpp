#include <string>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/localisation/StringLocalizer.h"
#include "game/localisation/TextManager.h"
#include "tests/game/localisation/LanguageFixture.h"

using engine::GameObject;
using engine::Text;

namespace {

class StringLocalizerTest : public LanguageFixture {
protected:
    void SetUp() override {
        LanguageFixture::SetUp();
        WriteLanguage("French", "msgid \"Play\"\nmsgstr \"Jouer\"\n\nmsgid \"Jouer\"\nmsgstr \"Rejouer\"\n\n");
        WriteLanguage("German", "msgid \"Play\"\nmsgstr \"Spielen\"\n\n");
    }

    // A label as scenes build it: the text first, then its localiser.
    static StringLocalizer* Label(const std::string& authored, bool useOriginalText = true) {
        engine::World& world = engine::World::Current();
        world.BeginBuild();
        GameObject* object = GameObject::Create("Label");
        object->AddComponent<Text>()->text = authored;
        auto* localizer = object->AddComponent<StringLocalizer>();
        localizer->useOriginalText = useOriginalText;
        world.EndBuild();
        return localizer;
    }
    static std::string Shown(const StringLocalizer* localizer) {
        return localizer->gameObject().GetComponent<Text>()->text;
    }
    static void ShowAgain(StringLocalizer* localizer) {
        localizer->gameObject().SetActive(false);
        localizer->gameObject().SetActive(true);
    }
};

TEST_F(StringLocalizerTest, TranslatesWhenShownAndAgainOnEachShow) {
    ASSERT_TRUE(TextManager::LoadLanguage("French"));
    StringLocalizer* label = Label("Play");
    EXPECT_EQ(label->originalText, "Play");
    EXPECT_EQ(Shown(label), "Jouer");

    // A label on screen keeps its text until it is shown again.
    ASSERT_TRUE(TextManager::LoadLanguage("German"));
    EXPECT_EQ(Shown(label), "Jouer");
    ShowAgain(label);
    EXPECT_EQ(Shown(label), "Spielen");

    TextManager::LoadLanguage(std::nullopt);
    ShowAgain(label);
    EXPECT_EQ(Shown(label), "Play");
    EXPECT_EQ(label->originalText, "Play");
}

TEST_F(StringLocalizerTest, WithoutOriginalTextTheShownTextIsLookedUp) {
    ASSERT_TRUE(TextManager::LoadLanguage("French"));
    StringLocalizer* fromOriginal = Label("Play");
    StringLocalizer* fromShown = Label("Play", false);
    EXPECT_EQ(Shown(fromShown), "Jouer");

    // The French table also has an entry for its own word: only the label
    // that translates what it shows goes through it.
    ShowAgain(fromOriginal);
    ShowAgain(fromShown);
    EXPECT_EQ(Shown(fromOriginal), "Jouer");
    EXPECT_EQ(Shown(fromShown), "Rejouer");

    // And a language change leaves it on the text it already shows.
    ASSERT_TRUE(TextManager::LoadLanguage("German"));
    ShowAgain(fromOriginal);
    ShowAgain(fromShown);
    EXPECT_EQ(Shown(fromOriginal), "Spielen");
    EXPECT_EQ(Shown(fromShown), "Rejouer");
}

TEST_F(StringLocalizerTest, UntranslatedTextsAndMissingLabelsAreLeftAlone) {
    ASSERT_TRUE(TextManager::LoadLanguage("French"));
    EXPECT_EQ(Shown(Label("Restart")), "Restart");

    GameObject* bare = GameObject::Create("No label");
    auto* localizer = bare->AddComponent<StringLocalizer>();
    EXPECT_FALSE(localizer->textComponent);
    localizer->LocalizeString();  // nothing to set, nothing fails

    // A label added later is taken when the object is next shown.
    bare->AddComponent<Text>()->text = "Play";
    ShowAgain(localizer);
    EXPECT_EQ(localizer->originalText, "Play");
    EXPECT_EQ(bare->GetComponent<Text>()->text, "Jouer");
}

TEST_F(StringLocalizerTest, LabelFirstShownLaterUsesTheLanguageOfThatMoment) {
    engine::World& world = engine::World::Current();
    world.BeginBuild();
    GameObject* panel = GameObject::Create("Settings");
    panel->SetActive(false);
    GameObject* object = GameObject::Create("Label", &panel->transform());
    object->AddComponent<Text>()->text = "Play";
    object->AddComponent<StringLocalizer>();
    world.EndBuild();
    EXPECT_EQ(object->GetComponent<Text>()->text, "Play");

    ASSERT_TRUE(TextManager::LoadLanguage("German"));
    panel->SetActive(true);
    EXPECT_EQ(object->GetComponent<Text>()->text, "Spielen");
}

}  // namespace
