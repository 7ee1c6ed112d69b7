#pragma once
// Small rules the content readers share for the JSON they are given: how
// deep a file may nest, how a value is quoted in a refusal, and which
// numbers are whole numbers the game can hold.
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace JsonValues {

// Lists and objects inside each other, the file's own object counted. Our
// files need six; a deeper one is refused as it is parsed, so nothing that
// walks the document (a message's quoting, a copy) can run out of stack.
inline constexpr std::size_t kDeepest = 32;

// The longest refusal a reader gives: the file, where and the problem, with
// room to spare; anything longer was made of a file's own long text.
inline constexpr std::size_t kLongestMessage = 400;

// A value as a refusal quotes it, short and on one line: a string, number,
// true, false or null as JSON writes it (cut after a few dozen bytes), a
// list as [...] and an object as {...} ([] and {} when empty).
std::string Shown(const nlohmann::json& value);

// A whole number that fits an int; false for any other value, a larger
// number included (never narrowed).
bool ToInt(const nlohmann::json& value, int& out);

}  // namespace JsonValues
