/*
 * Quotes JSON values for messages and turns them into ints without narrowing, so that the readers
 * share one rule for both.
 */
#include "game/content/JsonValues.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/PrintableText.h"

namespace JsonValues {

namespace {
constexpr std::size_t kLongestQuote = 40;
}

std::string Shown(const nlohmann::json& value) {
    if (value.is_array()) return value.empty() ? "[]" : "[...]";
    if (value.is_object()) return value.empty() ? "{}" : "{...}";
    // JSON escapes control characters; strings from the parser are UTF-8.
    return engine::PrintableText(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kLongestQuote);
}

// The parser stores whole numbers without a minus sign as unsigned, hence two branches. A value
// such as 3.0 is a float and is refused.
bool ToInt(const nlohmann::json& value, int& out) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    // This test is true for unsigned values as well, so the unsigned branch has to come first.
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

}  // namespace JsonValues
