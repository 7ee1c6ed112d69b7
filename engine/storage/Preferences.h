#pragma once
// The player's settings: string, float and integer values by key. Every value
// keeps its type; asking for a key with another type answers the default.
//
// The store is tiny, so every change is written straight through to
// <config folder>/preferences.json with an atomic replace. It is read lazily
// on first use in a world and dropped by a world reset, so the next read in
// the new world comes from disk. A missing file is an empty store; a damaged
// one reads as empty (one log line) and is kept until the first change, when
// it is moved aside as preferences.json.damaged rather than overwritten.
#include <map>
#include <string>
#include <variant>

namespace engine {

class Preferences {
public:
    Preferences() = delete;

    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);

    // A stored value in its own type.
    using Value = std::variant<std::string, float, int>;
    // Every stored key and its value, by key.
    static std::map<std::string, Value> All();

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Changes are already written through; this retries a write that failed
    // (full disk, read-only folder). False while the last write has failed.
    static bool Save();

    // <config folder>/preferences.json, for tools and tests.
    static std::string FilePath();
};

}  // namespace engine
