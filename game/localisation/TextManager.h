#pragma once
// The language table: every text the player sees is authored in English, and
// that English text is the key into the table of the chosen language. With no
// table loaded the keys themselves are shown, so English needs no file.
//
// The table is read from "Languages/<name>.po", a plain subset of the
// portable-object format (see ReadTable). It belongs to the world and
// survives scene changes; it changes only through LoadLanguage.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class TextManager : public engine::Component {
public:
    using Table = std::unordered_map<std::string, std::string>;

    // The holder object; created on first use by GetInstance().
    static thread_local engine::Ref<TextManager> instance;
    // The loaded table; empty (no value) means the default language.
    static thread_local std::optional<Table> textTable;

    // The settings panel's languages, in the order it offers them.
    static constexpr std::array<std::string_view, 10> kLanguageNames = {
        "English", "French", "Italian", "German", "Spanish", "Portuguese", "Russian", "Chinese", "Japanese", "Korean",
    };

    // The holder, created as a new object "Default TextManager" if there is none.
    static TextManager& GetInstance();

    // Loads the table of the named language, or goes back to the default with
    // no name (returns false then). A missing file logs an error and keeps
    // the current table.
    static bool LoadLanguage(const std::optional<std::string>& filename);

    // The translation of `key`, or `key` itself when there is no table, no
    // entry or an empty translation.
    static std::string GetText(const std::string& key);

    // Reads .po text into `table`, line by line (LF, CR LF or CR):
    //  - `msgid "` starts a pending key, `msgstr "` a pending value: the rest
    //    of the line less its last character (the closing quote);
    //  - any other line commits the pending pair when both are set.
    // Nothing is unescaped and continuation lines are not joined; a pair
    // whose msgstr is the last line is not stored. The first of two equal
    // keys is kept; `onDuplicate` hears about the later one.
    static void ReadTable(std::string_view text, Table& table,
                          const std::function<void(const std::string& key)>& onDuplicate = {});

    // Which file boot loads for the stored language name: the nine translated
    // languages by their own name; "English" and anything else the default.
    static std::optional<std::string> BootLanguage(std::string_view storedName);

    // The English name of a system locale ("de_DE.UTF-8", "pt-BR", "zh-Hans"),
    // spelt as the stored "Language" preference spells it: "German",
    // "Portuguese", "Chinese". Traditional Chinese is "ChineseTraditional"
    // (we ship simplified only), no locale or the C locale is "English", and
    // a locale we cannot name is "Unknown".
    static std::string SystemLanguageName(std::string_view locale);
};
