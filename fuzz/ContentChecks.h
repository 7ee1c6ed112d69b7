#pragma once
// What the content file fuzzers hold every reader to.
#include <cstdlib>
#include <string>

#include "game/content/JsonValues.h"

namespace fuzzcheck {

inline void Check(bool holds) {
    if (!holds) std::abort();
}

// Taken whole (no message) or refused with one message: the file's name
// first, one printable line, no longer than the readers' limit.
inline void CheckOutcome(bool taken, const std::string& error, const std::string& file) {
    Check(taken == error.empty());
    if (taken) return;
    Check(error.rfind(file + ": ", 0) == 0);
    Check(error.size() <= JsonValues::kLongestMessage);
    for (const char c : error) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
}

}  // namespace fuzzcheck
