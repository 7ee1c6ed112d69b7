#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/localisation/TextManager.h"
#include "tests/game/localisation/LanguageFixture.h"

namespace Log = engine::Log;
using Table = TextManager::Table;

namespace {

using TextManagerTest = LanguageFixture;

Table Read(const std::string& text) {
    Table table;
    TextManager::ReadTable(text, table);
    return table;
}

TEST(TextManagerReader, LineRules) {
    struct Row {
        const char* what;
        std::string text;
        Table expected;
    };
    const std::vector<Row> rows = {
        {"the last pair has no line after it", "msgid \"Play\"\nmsgstr \"Jouer\"", {}},
        {"a final line break is not a line", "msgid \"Play\"\nmsgstr \"Jouer\"\n", {}},
        {"an empty line after it commits", "msgid \"Play\"\nmsgstr \"Jouer\"\n\n", {{"Play", "Jouer"}}},
        {"CR LF endings", "msgid \"Play\"\r\nmsgstr \"Jouer\"\r\n\r\n", {{"Play", "Jouer"}}},
        {"CR endings", "msgid \"Play\"\rmsgstr \"Jouer\"\r#\r", {{"Play", "Jouer"}}},
        {"CR LF is one line end, not two", "msgid \"Play\"\r\nmsgstr \"Jouer\"\r\n", {}},
        {"an empty translation is stored", "msgid \"Undo\"\nmsgstr \"\"\n\n", {{"Undo", ""}}},
        {"escapes stay as written", "msgid \"A\\nB \\\"q\\\"\"\nmsgstr \"C\\nD\"\n#\n",
         {{"A\\nB \\\"q\\\"", "C\\nD"}}},
        {"header is a pair like any other",
         "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"Play\"\nmsgstr \"Jouer\"\n\n",
         {{"", ""}, {"Play", "Jouer"}}},
        {"continuation lines are not joined", "msgid \"Long\"\nmsgstr \"first\"\n\"second\"\n", {{"Long", "first"}}},
        {"a later msgid overwrites the pending one", "msgid \"A\"\nmsgid \"B\"\nmsgstr \"b\"\n#\n", {{"B", "b"}}},
        {"a later msgstr overwrites the pending one", "msgid \"A\"\nmsgstr \"1\"\nmsgstr \"2\"\n#\n", {{"A", "2"}}},
        {"value before key still pairs", "msgstr \"x\"\nmsgid \"K\"\n#\n", {{"K", "x"}}},
        {"other lines wait for both halves", "msgid \"A\"\n#\n\nmsgstr \"a\"\n\n", {{"A", "a"}}},
        {"leading spaces make another line", " msgid \"A\"\n msgstr \"a\"\n\n", {}},
        {"context, plural and indexed forms are other lines",
         "msgctxt \"menu\"\nmsgid \"File\"\nmsgid_plural \"Files\"\nmsgstr[0] \"Datei\"\nmsgstr \"x\"\nmsgstr[1] \"Dateien\"\n",
         {{"File", "x"}}},
        {"only the last character is dropped", "msgid \"Play \nmsgstr \"Jouer\"\n\n", {{"Play", "Jouer"}}},
        {"a bare prefix is an empty string", "msgid \"\nmsgstr \"\n\n", {{"", ""}}},
        {"UTF-8 passes through", "msgid \"Loading\"\nmsgstr \"読み込み中\"\n\n", {{"Loading", "読み込み中"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Read(row.text), row.expected);
    }
}

TEST(TextManagerReader, FirstOfTwoEqualKeysIsKeptAndReported) {
    Table table;
    std::vector<std::string> duplicates;
    TextManager::ReadTable("msgid \"Play\"\nmsgstr \"Jouer\"\n\nmsgid \"Play\"\nmsgstr \"Lancer\"\n\n"
                           "msgid \"Undo\"\nmsgstr \"Annuler\"\n\n",
                           table, [&](const std::string& key) { duplicates.push_back(key); });
    EXPECT_EQ(table, (Table{{"Play", "Jouer"}, {"Undo", "Annuler"}}));
    EXPECT_EQ(duplicates, std::vector<std::string>{"Play"});
}

TEST_F(TextManagerTest, LoadsTheNamedFileAndLooksTextsUp) {
    WriteLanguage("French", "msgid \"Play\"\nmsgstr \"Jouer\"\n\nmsgid \"Undo\"\nmsgstr \"\"\n\n");
    EXPECT_EQ(TextManager::GetText("Play"), "Play") << "no table: the key is the text";

    EXPECT_TRUE(TextManager::LoadLanguage("French"));
    EXPECT_EQ(TextManager::GetText("Play"), "Jouer");
    EXPECT_EQ(TextManager::GetText("Undo"), "Undo") << "empty translation";
    EXPECT_EQ(TextManager::GetText("Restart"), "Restart") << "missing key";
    EXPECT_EQ(TextManager::GetText(""), "");
    EXPECT_TRUE(Log::Lines().empty());

    ASSERT_TRUE(TextManager::instance);
    EXPECT_EQ(TextManager::instance->gameObject().name, "Default TextManager");
    EXPECT_EQ(&TextManager::GetInstance(), TextManager::instance.get()) << "one holder";
}

TEST_F(TextManagerTest, LoadingAnotherLanguageReplacesTheWholeTable) {
    WriteLanguage("French", "msgid \"Play\"\nmsgstr \"Jouer\"\n\nmsgid \"Undo\"\nmsgstr \"Annuler\"\n\n");
    WriteLanguage("German", "msgid \"Play\"\nmsgstr \"Spielen\"\n\n");
    ASSERT_TRUE(TextManager::LoadLanguage("French"));
    ASSERT_TRUE(TextManager::LoadLanguage("German"));
    EXPECT_EQ(TextManager::textTable, (Table{{"Play", "Spielen"}}));
}

TEST_F(TextManagerTest, NoNameGoesBackToTheDefault) {
    WriteLanguage("French", "msgid \"Play\"\nmsgstr \"Jouer\"\n\n");
    ASSERT_TRUE(TextManager::LoadLanguage("French"));
    EXPECT_FALSE(TextManager::LoadLanguage(std::nullopt));
    EXPECT_FALSE(TextManager::textTable.has_value());
    EXPECT_EQ(TextManager::GetText("Play"), "Play");
    EXPECT_EQ(Count(Log::Level::Info, "[TextManager] loading default language."), 1);
    EXPECT_TRUE(TextManager::instance) << "the holder is made even for the default";
}

TEST_F(TextManagerTest, MissingFileKeepsTheCurrentTable) {
    WriteLanguage("French", "msgid \"Play\"\nmsgstr \"Jouer\"\n\n");
    ASSERT_TRUE(TextManager::LoadLanguage("French"));

    // The settings panel passes "English" as it is; without a file French stays.
    EXPECT_FALSE(TextManager::LoadLanguage("English"));
    EXPECT_EQ(Count(Log::Level::Error, "[TextManager] Languages/English.po file not found."), 1);
    EXPECT_EQ(TextManager::GetText("Play"), "Jouer");

    // Next start: boot maps "English" to the default.
    engine::World::Reset();
    EXPECT_FALSE(TextManager::LoadLanguage(TextManager::BootLanguage("English")));
    EXPECT_EQ(TextManager::GetText("Play"), "Play");
}

TEST_F(TextManagerTest, MissingFileWithNoTableStaysDefault) {
    EXPECT_FALSE(TextManager::LoadLanguage("German"));
    EXPECT_FALSE(TextManager::textTable.has_value());
    EXPECT_EQ(Count(Log::Level::Error, "[TextManager] Languages/German.po file not found."), 1);
}

TEST_F(TextManagerTest, DuplicateIsLoggedAndLoadingGoesOn) {
    WriteLanguage("French", "msgid \"Play\"\nmsgstr \"Jouer\"\n\nmsgid \"Play\"\nmsgstr \"Lancer\"\n\n"
                            "msgid \"Undo\"\nmsgstr \"Annuler\"\n\n");
    EXPECT_TRUE(TextManager::LoadLanguage("French"));
    EXPECT_EQ(TextManager::GetText("Play"), "Jouer");
    EXPECT_EQ(TextManager::GetText("Undo"), "Annuler");
    EXPECT_EQ(Count(Log::Level::Warning,
                    "[TextManager] duplicate msgid \"Play\" in Languages/French.po; the first is kept."),
              1);
}

TEST_F(TextManagerTest, StoredNamesCannotLeaveTheLanguagesFolder) {
    WriteLanguage("French", "msgid \"Play\"\nmsgstr \"Jouer\"\n\n");
    WriteRaw(content + "/Evil.po", "msgid \"Play\"\nmsgstr \"Pwned\"\n\n");
    WriteRaw(content + "/languages/sub/Evil.po", "msgid \"Play\"\nmsgstr \"Pwned\"\n\n");
    ASSERT_TRUE(TextManager::LoadLanguage("French"));
    for (const char* name : {"../Evil", "sub/Evil", "", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TextManager::LoadLanguage(std::string(name)));
        EXPECT_EQ(TextManager::GetText("Play"), "Jouer");
    }
}

TEST_F(TextManagerTest, WorldResetForgetsTableAndHolder) {
    WriteLanguage("French", "msgid \"Play\"\nmsgstr \"Jouer\"\n\n");
    ASSERT_TRUE(TextManager::LoadLanguage("French"));
    engine::World::Reset();
    EXPECT_FALSE(TextManager::textTable.has_value());
    EXPECT_FALSE(TextManager::instance);
}

TEST_F(TextManagerTest, TableOutlivesSceneChangesAndTheHolderComesBack) {
    WriteLanguage("French", "msgid \"Play\"\nmsgstr \"Jouer\"\n\n");
    engine::World& world = engine::World::Current();
    world.RegisterScene("A", [] {});
    ASSERT_TRUE(TextManager::LoadLanguage("French"));
    world.LoadScene("A");
    world.Frame(1.0f / 60.0f);
    EXPECT_FALSE(TextManager::instance) << "the holder belonged to the old scene";
    EXPECT_EQ(TextManager::GetText("Play"), "Jouer");
    TextManager::GetInstance();
    EXPECT_NE(engine::GameObject::Find("Default TextManager"), nullptr);
}

TEST(TextManagerBoot, StoredNameSelectsTheFile) {
    struct Row {
        const char* stored;
        std::optional<std::string> file;
    };
    const std::vector<Row> rows = {
        {"German", "German"},       {"Russian", "Russian"},   {"French", "French"},
        {"Chinese", "Chinese"},     {"Japanese", "Japanese"}, {"Korean", "Korean"},
        {"Spanish", "Spanish"},     {"Portuguese", "Portuguese"}, {"Italian", "Italian"},
        {"English", std::nullopt},  {"ChineseSimplified", std::nullopt}, {"ChineseTraditional", std::nullopt},
        {"Dutch", std::nullopt},    {"Unknown", std::nullopt}, {"german", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(TextManager::BootLanguage(row.stored), row.file);
    }
}

TEST(TextManagerBoot, SystemLocaleIsNamedAsTheLanguagePreference) {
    struct Row {
        const char* locale;
        const char* name;
    };
    const std::vector<Row> rows = {
        {"en_US.UTF-8", "English"},   {"en", "English"},          {"fr_FR.UTF-8", "French"},
        {"fr-CA", "French"},          {"it_IT", "Italian"},       {"de_DE.UTF-8@euro", "German"},
        {"DE-at", "German"},          {"es-419", "Spanish"},      {"pt_BR.UTF-8", "Portuguese"},
        {"pt-PT", "Portuguese"},      {"ru_RU.KOI8-R", "Russian"}, {"ja_JP.eucJP", "Japanese"},
        {"ko-KR", "Korean"},          {"zh_CN.UTF-8", "Chinese"}, {"zh-Hans-HK", "Chinese"},
        {"zh", "Chinese"},            {"zh_TW.Big5", "ChineseTraditional"}, {"zh-Hant", "ChineseTraditional"},
        {"zh-HK", "ChineseTraditional"}, {"nl_NL", "Dutch"},     {"nb_NO", "Norwegian"},
        {"C", "English"},             {"POSIX", "English"},       {"", "English"},
        {"C.UTF-8", "English"},       {"xx_YY", "Unknown"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        EXPECT_EQ(TextManager::SystemLanguageName(row.locale), row.name);
    }
    // A German device reaches the German table; a traditional-Chinese one the English keys.
    EXPECT_EQ(TextManager::BootLanguage(TextManager::SystemLanguageName("de_DE.UTF-8")), "German");
    EXPECT_EQ(TextManager::BootLanguage(TextManager::SystemLanguageName("zh_TW")), std::nullopt);
}

}  // namespace
