#include "engine/storage/Preferences.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/WorldReset.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Paths.h"

namespace engine {
namespace {

using Value = Preferences::Value;
using Json = nlohmann::json;

// On disk each key maps to a one-member object naming its type, so an integer
// 3 and a float 3 stay apart across a restart:
//   {"Language": {"string": "French"}, "VolumeMusic": {"float": -7.0}}
constexpr const char* kStringTag = "string";
constexpr const char* kFloatTag = "float";
constexpr const char* kIntTag = "int";

struct Store {
    bool loaded = false;
    std::string path;  // the file this copy came from
    std::map<std::string, Value> values;
    bool damaged = false;  // file on disk could not be read as a whole; keep it until a change
    bool dirty = false;    // the last write failed
};

thread_local Store store;

WorldResetHook resetPreferences([] { store = Store{}; }, [] {
    static thread_local Store aside;
    std::swap(store, aside);
});

// JSON has no NaN or infinity; keep them as words so the value survives.
Json FloatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return value;
}

std::optional<float> FloatFromJson(const Json& json) {
    if (json.is_number()) {
        double value = json.get<double>();
        if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) return std::nullopt;
        return static_cast<float>(value);
    }
    if (json.is_string()) {
        const auto& word = json.get_ref<const std::string&>();
        if (word == "nan") return NAN;
        if (word == "inf") return INFINITY;
        if (word == "-inf") return -INFINITY;
    }
    return std::nullopt;
}

std::optional<Value> ValueFromJson(const Json& entry) {
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    const auto first = entry.begin();
    const std::string& tag = first.key();
    const Json& json = first.value();
    if (tag == kStringTag && json.is_string()) return Value(json.get<std::string>());
    if (tag == kIntTag && json.is_number_integer()) {
        if (json.is_number_unsigned()) {
            auto value = json.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
            return Value(static_cast<int>(value));
        }
        auto value = json.get<std::int64_t>();
        if (value < INT_MIN || value > INT_MAX) return std::nullopt;
        return Value(static_cast<int>(value));
    }
    if (tag == kFloatTag) {
        if (auto value = FloatFromJson(json)) return Value(*value);
    }
    return std::nullopt;
}

void Load() {
    store = Store{};
    store.loaded = true;
    store.path = Preferences::FilePath();

    std::optional<std::string> text = FileIO::ReadFile(store.path);
    if (!text) return;

    Json document = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object()) {
        store.damaged = true;
        Log::Warning("[Preferences] " + store.path + " is damaged; using defaults");
        return;
    }
    int skipped = 0;
    for (const auto& [key, entry] : document.items()) {
        if (auto value = ValueFromJson(entry)) {
            store.values.emplace(key, std::move(*value));
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        store.damaged = true;
        Log::Warning("[Preferences] " + store.path + " has " + std::to_string(skipped) +
                     " unreadable entries; using defaults for them");
    }
}

Store& Loaded() {
    // A test or tool may point the config folder elsewhere between reads.
    if (!store.loaded || store.path != Preferences::FilePath()) Load();
    return store;
}

std::string Serialise(const std::map<std::string, Value>& values) {
    Json document = Json::object();
    for (const auto& [key, value] : values) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            document[key] = {{kStringTag, *text}};
        } else if (const auto* number = std::get_if<float>(&value)) {
            document[key] = {{kFloatTag, FloatToJson(*number)}};
        } else {
            document[key] = {{kIntTag, std::get<int>(value)}};
        }
    }
    // Bytes that are not UTF-8 become U+FFFD instead of failing the write.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool Write(Store& s) {
    if (s.damaged) {
        // The player's old settings may still be recoverable by hand.
        if (auto aside = FileIO::MoveAside(s.path, "damaged")) {
            Log::Warning("[Preferences] kept the damaged file as " + *aside);
        }
        s.damaged = false;
    }
    s.dirty = !FileIO::WriteFileAtomic(s.path, Serialise(s.values));
    if (s.dirty) Log::Warning("[Preferences] could not save " + s.path);
    return !s.dirty;
}

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* x = std::get_if<float>(&a)) {
        // Bitwise, so NaN equals itself and 0 differs from -0.
        return std::memcmp(x, &std::get<float>(b), sizeof(float)) == 0;
    }
    return a == b;
}

void Set(const std::string& key, Value value) {
    Store& s = Loaded();
    auto found = s.values.find(key);
    if (found != s.values.end() && SameValue(found->second, value) && !s.dirty) return;
    s.values[key] = std::move(value);
    Write(s);
}

template <typename T>
T Get(const std::string& key, const T& defaultValue) {
    Store& s = Loaded();
    auto found = s.values.find(key);
    if (found == s.values.end()) return defaultValue;
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return defaultValue;
}

}  // namespace

std::string Preferences::FilePath() { return Paths::ConfigFolder() + "/preferences.json"; }

void Preferences::SetString(const std::string& key, const std::string& value) { Set(key, value); }
void Preferences::SetFloat(const std::string& key, float value) { Set(key, value); }
void Preferences::SetInt(const std::string& key, int value) { Set(key, value); }

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}
float Preferences::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
int Preferences::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }

std::map<std::string, Preferences::Value> Preferences::All() { return Loaded().values; }

bool Preferences::HasKey(const std::string& key) { return Loaded().values.count(key) != 0; }

void Preferences::DeleteKey(const std::string& key) {
    Store& s = Loaded();
    if (s.values.erase(key) == 0 && !s.dirty) return;
    Write(s);
}

void Preferences::DeleteAll() {
    Store& s = Loaded();
    s.values.clear();
    Write(s);
}

bool Preferences::Save() {
    Store& s = Loaded();
    return s.dirty ? Write(s) : true;
}

}  // namespace engine
