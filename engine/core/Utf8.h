#pragma once
// Walking UTF-8 text one code point at a time, for measuring and drawing.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// The code point at s[i], advancing i past it. Malformed bytes read as U+FFFD
// one byte at a time, so bad text still measures and draws.
uint32_t NextCodePoint(const std::string& s, size_t& i);

}  // namespace engine
