// The language tables we ship: all ten are there, each reads through the
// game's reader exactly as gettext reads it, and every English text has a
// translation in every language.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/storage/Resources.h"
#include "game/ambience/CitizenTrigger.h"
#include "engine/ui/Text.h"
#include "game/registry/BootScenes.h"
#include "game/content/CompletionBuilder.h"
#include "game/content/LevelMenuBuilder.h"
#include "game/localisation/StringLocalizer.h"
#include "game/scenes/Ending.h"
#include "game/localisation/TextManager.h"
#include "tests/game/localisation/LanguageFixture.h"

namespace {

const std::string kLanguagesDir = SLUICE_CONTENT_DIR "/languages";

class ShippedLanguagesTest : public LanguageFixture {
protected:
    void SetUp() override {
        LanguageFixture::SetUp();
        engine::Resources::SetRoot(SLUICE_CONTENT_DIR);
    }

    static std::set<std::string> Keys() {
        std::set<std::string> keys;
        for (const auto& [key, value] : *TextManager::textTable)
            if (!key.empty()) keys.insert(key);
        return keys;
    }
};

TEST_F(ShippedLanguagesTest, EveryOfferedLanguageHasItsFile) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(kLanguagesDir))
        if (entry.path().extension() == ".po") files.insert(entry.path().stem().string());
    const std::set<std::string> offered(TextManager::kLanguageNames.begin(), TextManager::kLanguageNames.end());
    EXPECT_EQ(files, offered);
}

// gettext joins continuation lines, unescapes, and stores the last pair
// whether or not a line follows it; our reader does none of that. A file
// that keeps every string on one plain line, and has a line after its last
// msgstr, reads the same both ways.
TEST_F(ShippedLanguagesTest, FilesUseOnlyWhatBothReadersAgreeOn) {
    for (std::string_view name : TextManager::kLanguageNames) {
        SCOPED_TRACE(std::string(name));
        const auto text = engine::Resources::LoadText("Languages/" + std::string(name) + ".po");
        ASSERT_TRUE(text.has_value());
        std::istringstream lines(*text);
        std::string line;
        int msgids = 0;
        bool inHeader = false, sawLanguage = false, sawCharset = false;
        while (std::getline(lines, line)) {
            EXPECT_EQ(line.find('\r'), std::string::npos) << "LF line ends only";
            const bool isMsgid = line.starts_with("msgid \"");
            const bool isMsgstr = line.starts_with("msgstr \"");
            if (isMsgid) inHeader = line == "msgid \"\"";
            if (isMsgid || isMsgstr) {
                EXPECT_TRUE(line.ends_with('"')) << line;
                if (!inHeader) {
                    EXPECT_EQ(line.find('\\'), std::string::npos) << "escapes are not read: " << line;
                    EXPECT_EQ(line.find('"', line.find('"') + 1), line.size() - 1) << "one string: " << line;
                }
            }
            if (isMsgid && !inHeader) ++msgids;
            if (line.starts_with("\"")) {
                EXPECT_TRUE(inHeader) << "continuation lines belong to the header only: " << line;
                sawLanguage |= line.starts_with("\"Language: ");
                sawCharset |= line == "\"Content-Type: text/plain; charset=UTF-8\\n\"";
            }
            for (const char* form : {"msgctxt", "msgid_plural", "msgstr["})
                EXPECT_FALSE(line.starts_with(form)) << line;
        }
        EXPECT_TRUE(sawLanguage);
        EXPECT_TRUE(sawCharset);

        ASSERT_TRUE(TextManager::LoadLanguage(std::string(name)));
        EXPECT_TRUE(engine::Log::Lines().empty()) << "no duplicates";
        EXPECT_EQ(TextManager::textTable->count(""), 1u) << "the header entry";
        EXPECT_EQ(static_cast<int>(Keys().size()), msgids) << "a pair was lost (no line after the last msgstr?)";
    }
}

TEST_F(ShippedLanguagesTest, EveryEnglishTextIsTranslatedEverywhere) {
    ASSERT_TRUE(TextManager::LoadLanguage("English"));
    const std::set<std::string> english = Keys();
    ASSERT_FALSE(english.empty());
    for (const std::string& key : english) EXPECT_EQ(TextManager::GetText(key), key) << "English shows its keys";

    for (std::string_view name : TextManager::kLanguageNames) {
        if (name == "English") continue;
        SCOPED_TRACE(std::string(name));
        ASSERT_TRUE(TextManager::LoadLanguage(std::string(name)));
        EXPECT_EQ(Keys(), english) << "same texts as the English table";
        for (const std::string& key : english) {
            const auto found = TextManager::textTable->find(key);
            ASSERT_NE(found, TextManager::textTable->end()) << key;
            EXPECT_FALSE(found->second.empty()) << key;
        }
    }
}

// Every text a scene shows through the language table is in the tables, so
// a label added to a menu or an ending cannot go out untranslated.
TEST_F(ShippedLanguagesTest, EveryTranslatedTextOfTheMenusAndEndingsIsInTheTables) {
    ASSERT_TRUE(TextManager::LoadLanguage("English"));
    const std::set<std::string> english = Keys();
    ASSERT_TRUE(BootScenes::RegisterGameScenes(SLUICE_CONTENT_DIR).empty());
    for (const char* scene : {"Island", "IslandTwo", "Ending", "Credits", "EndingTwo"}) {
        SCOPED_TRACE(scene);
        engine::World::Current().LoadSceneNow(scene);
        std::set<std::string> shown;
        // Labels not shown yet have not taken their text; English shows the keys.
        for (StringLocalizer* label : engine::World::Current().FindObjectsOfType<StringLocalizer>(true))
            shown.insert(label->gameObject().GetComponent<engine::Text>()->text);
        for (Ending* ending : engine::World::Current().FindObjectsOfType<Ending>(true))
            for (const Ending::Conversation& line : ending->dialogue) shown.insert(line.dialogue);
        for (CitizenTrigger* citizen : engine::World::Current().FindObjectsOfType<CitizenTrigger>(true))
            for (const Conversation& page : citizen->dialogue) shown.insert(page.dialogue);
        EXPECT_FALSE(shown.empty());
        for (const std::string& text : shown) EXPECT_TRUE(english.count(text)) << text;
    }
}

// Texts the scenes translate must be in the tables, or every language shows
// them in English.
TEST_F(ShippedLanguagesTest, TheScenesTranslatedTextsAreInTheTables) {
    CompletionBuilder::BuildComplete();
    LevelMenuBuilder::Build(engine::GameObject::Create("Canvas"));
    ASSERT_TRUE(TextManager::LoadLanguage("English"));
    const std::set<std::string> english = Keys();
    int checked = 0;
    for (const StringLocalizer* label : engine::World::Current().FindObjectsOfType<StringLocalizer>(true)) {
        EXPECT_TRUE(english.contains(label->originalText)) << label->originalText;
        ++checked;
    }
    EXPECT_GE(checked, 3);
}

}  // namespace
