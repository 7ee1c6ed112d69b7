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

namespace Log {

enum class Level { Info, Warning, Error };
struct Entry {
    Level level;
    std::string text;
};

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

const std::vector<std::string>& Lines();
const std::vector<Entry>& Entries();
// Whether any kept line contains `part`.
bool Contains(std::string_view part);
void Clear();

void SetEcho(bool echo);
bool echo();

}  // namespace Log

}  // namespace engine
