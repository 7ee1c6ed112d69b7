// libFuzzer entry for the language-table reader: any bytes must read without
// a fault, and what is read must obey the reader's line rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/localisation/TextManager.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

std::string WithLfEndings(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::size_t LineCount(std::string_view lf) {
    if (lf.empty()) return 0;
    std::size_t lines = 0;
    for (char c : lf) lines += c == '\n';
    return lines + (lf.back() != '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TextManager::Table table;
    std::size_t duplicates = 0;
    TextManager::ReadTable(text, table, [&](const std::string& key) {
        Check(table.contains(key));  // only a key already stored is a duplicate
        ++duplicates;
    });

    // Every pair took a msgid line, a msgstr line and a third line to commit it.
    const std::string lf = WithLfEndings(text);
    Check((table.size() + duplicates) * 3 <= LineCount(lf));

    std::size_t searched = 0;
    for (const auto& [key, value] : table) {
        Check(key.find_first_of("\r\n") == std::string::npos);
        Check(value.find_first_of("\r\n") == std::string::npos);
        // Searching the text is costly; a few entries per input are enough.
        if (++searched > 8) continue;
        Check(lf.find("msgid \"" + key) != std::string::npos);
        Check(lf.find("msgstr \"" + value) != std::string::npos);
    }

    // The three line ends are one rule: LF-only text reads the same.
    TextManager::Table again;
    TextManager::ReadTable(lf, again);
    Check(again == table);
    return 0;
}
