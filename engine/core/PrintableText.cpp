#include "engine/core/PrintableText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/Utf8.h"

namespace engine {

std::string PrintableText(std::string_view text, std::size_t most) {
    static constexpr std::string_view kCut = "...";
    // Each character shows as at least one byte: what lies further on is cut anyway.
    const std::string bytes(text.substr(0, std::min(text.size(), 4 * most + 8)));
    std::string out;
    std::vector<std::size_t> ends;  // where each shown character ends, so a cut never splits one
    char escaped[8];
    std::size_t i = 0;
    while (i < bytes.size() && out.size() <= most) {
        const std::size_t at = i;
        const std::uint32_t code = NextCodePoint(bytes, i);
        const std::string_view taken(bytes.data() + at, i - at);
        const bool malformed = code == 0xFFFD && taken != "\xEF\xBF\xBD";
        if (malformed || code < 0x20 || code == 0x7f) {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(bytes[at])));
            out += escaped;
        } else if (code >= 0x80 && code < 0xa0) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
            out += escaped;
        } else {
            out += taken;
        }
        ends.push_back(out.size());
    }
    if (i == text.size() && out.size() <= most) return out;
    std::size_t keep = 0;
    for (const std::size_t end : ends)
        if (end + kCut.size() <= most) keep = end;
    out.resize(keep);
    return out += kCut;
}

}  // namespace engine
