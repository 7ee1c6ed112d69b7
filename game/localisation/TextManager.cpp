#include "game/localisation/TextManager.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/WorldReset.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"

SLUICE_WORLD_STATIC(TextManager::instance);
SLUICE_WORLD_STATIC(TextManager::textTable);

namespace {

constexpr std::string_view kMsgid = "msgid \"";
constexpr std::string_view kMsgstr = "msgstr \"";

// The text between the prefix and the line's last character. A line that is
// only the prefix holds an empty string.
std::string Quoted(std::string_view line, std::size_t prefix) {
    if (line.size() <= prefix) return {};
    return std::string(line.substr(prefix, line.size() - prefix - 1));
}

// A language name is one file name inside Languages/; a stored preference
// must not reach other folders (and the resources take no ".." at all).
bool IsPlainName(const std::string& name) {
    return engine::FileIO::IsPlainFileName(name) && engine::Resources::IsSafePath(name);
}

std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

TextManager& TextManager::GetInstance() {
    if (TextManager* existing = instance.get()) return *existing;
    engine::GameObject* holder = engine::GameObject::Create("Default TextManager");
    TextManager* created = holder->AddComponent<TextManager>();
    instance = created;
    return *created;
}

bool TextManager::LoadLanguage(const std::optional<std::string>& filename) {
    GetInstance();
    if (!filename) {
        engine::Log::Info("[TextManager] loading default language.");
        textTable.reset();
        return false;
    }
    const std::string path = "Languages/" + *filename + ".po";
    std::optional<std::string> text;
    if (IsPlainName(*filename)) text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error("[TextManager] " + Printable(path) + " file not found.");
        return false;
    }
    if (!textTable) textTable.emplace();
    textTable->clear();
    ReadTable(*text, *textTable, [&](const std::string& key) {
        engine::Log::Warning("[TextManager] duplicate msgid \"" + Printable(key) + "\" in " + Printable(path) +
                             "; the first is kept.");
    });
    return true;
}

std::string TextManager::GetText(const std::string& key) {
    if (!textTable) return key;
    auto found = textTable->find(key);
    if (found == textTable->end() || found->second.empty()) return key;
    return found->second;
}

void TextManager::ReadTable(std::string_view text, Table& table,
                            const std::function<void(const std::string& key)>& onDuplicate) {
    std::optional<std::string> key;
    std::optional<std::string> value;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end;
        if (at < text.size()) at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;

        if (line.starts_with(kMsgid)) {
            key = Quoted(line, kMsgid.size());
        } else if (line.starts_with(kMsgstr)) {
            value = Quoted(line, kMsgstr.size());
        } else if (key && value) {
            auto [where, added] = table.try_emplace(std::move(*key), std::move(*value));
            if (!added && onDuplicate) onDuplicate(where->first);
            key.reset();
            value.reset();
        }
    }
}

std::optional<std::string> TextManager::BootLanguage(std::string_view storedName) {
    if (storedName == "English") return std::nullopt;
    if (std::find(kLanguageNames.begin(), kLanguageNames.end(), storedName) == kLanguageNames.end())
        return std::nullopt;
    return std::string(storedName);
}

std::string TextManager::SystemLanguageName(std::string_view locale) {
    // "ll[_-]Ssss[_-]RR.encoding@modifier": the language, then an optional
    // script (four letters) or region, which only matters for Chinese.
    locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
    std::string language;
    std::size_t at = 0;
    while (at < locale.size() && locale[at] != '_' && locale[at] != '-') language += Lower(locale[at++]);
    std::string rest;
    for (std::size_t i = at; i < locale.size(); ++i) rest += (locale[i] == '_') ? '-' : Lower(locale[i]);
    rest += '-';

    // No locale, or the C one, is the system's own: its messages are English.
    if (language.empty() || language == "c" || language == "posix") return "English";
    if (language == "zh") {
        if (rest.find("-hans-") != std::string::npos) return "Chinese";
        for (std::string_view traditional : {"-hant-", "-tw-", "-hk-", "-mo-"})
            if (rest.find(traditional) != std::string::npos) return "ChineseTraditional";
        return "Chinese";
    }
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},  {"ca", "Catalan"},
        {"cs", "Czech"},     {"da", "Danish"},    {"de", "German"},     {"el", "Greek"},      {"en", "English"},
        {"es", "Spanish"},   {"et", "Estonian"},  {"eu", "Basque"},     {"fi", "Finnish"},    {"fo", "Faroese"},
        {"fr", "French"},    {"he", "Hebrew"},    {"hu", "Hungarian"},  {"id", "Indonesian"}, {"is", "Icelandic"},
        {"it", "Italian"},   {"ja", "Japanese"},  {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},
        {"nb", "Norwegian"}, {"nl", "Dutch"},     {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},
        {"pt", "Portuguese"}, {"ro", "Romanian"}, {"ru", "Russian"},    {"sk", "Slovak"},     {"sl", "Slovenian"},
        {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sv", "Swedish"}, {"th", "Thai"}, {"tr", "Turkish"},
        {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
    };
    for (const auto& [code, name] : kNames)
        if (language == code) return std::string(name);
    return "Unknown";
}
