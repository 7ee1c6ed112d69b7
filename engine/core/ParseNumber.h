#pragma once
// Strict readers of numbers typed by people (command lines, scripts): the
// whole text must be the number, with no spaces and nothing after it.
#include <optional>
#include <string_view>

namespace engine {

// A finite decimal number, or none.
std::optional<double> ParseNumber(std::string_view text);
// A whole number that fits a long long, or none.
std::optional<long long> ParseWhole(std::string_view text);

}  // namespace engine
