#pragma once
// The device's language setting as the platform spells it: "de_DE.UTF-8"
// from the POSIX environment on the desktop, "de-DE" from the browser on the
// web. Turning it into a language name is the game's business.
#include <optional>
#include <string>

namespace engine {

namespace SystemLocale {

// The override when one is set, else the platform's answer; "" when the
// platform names none.
std::string Name();

// Answer `locale` instead of asking the platform (tests, tools); nullopt
// drops it. Platform configuration like the folders: a world reset keeps it.
void SetOverride(std::optional<std::string> locale);

// The POSIX rule for message catalogues: the first non-empty one of
// LC_ALL, LC_MESSAGES and LANG.
std::string FromEnvironment();

}  // namespace SystemLocale

}  // namespace engine
