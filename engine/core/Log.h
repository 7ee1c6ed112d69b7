#pragma once
// Diagnostic log. Every line is kept per world (thread-local) so tests can read
// what was logged; world reset clears them. The kept line is exactly the text
// given, whatever its severity; the severity is kept beside it in Entries().
// Lines are echoed to stderr (warnings prefixed "Warning: ", errors "Error: ")
// unless echo is off; echo is a process-wide switch, not reset with the world.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Log {
    enum class Level { Info, Warning, Error };
    struct Entry {
        Level level;
        std::string text;
    };

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    static const std::vector<std::string>& Lines();
    static const std::vector<Entry>& Entries();
    // Whether any kept line contains `part`.
    static bool Contains(std::string_view part);
    static void Clear();

    static void SetEcho(bool echo);
    static bool echo();
};

}  // namespace engine
