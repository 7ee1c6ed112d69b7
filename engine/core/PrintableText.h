#pragma once
// Text that came from outside (a file, a peer) as it may be shown in a
// message or the log: on one line, no terminal controls, not too long.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Printable UTF-8 is kept as it is; control characters (C0 and DEL) and
// bytes that are not UTF-8 are written as \xNN, C1 controls as \u00NN. The
// result is at most `most` bytes (3 or more): a longer one keeps the whole
// characters that fit and ends in "...".
std::string PrintableText(std::string_view text, std::size_t most = 64);

}  // namespace engine
