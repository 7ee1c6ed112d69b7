#include "game/content/IslandFile.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/PrintableText.h"
#include "engine/storage/FileIO.h"
#include "game/content/JsonValues.h"

namespace {

using json = nlohmann::json;

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Walks the document, stopping at the first problem.
class Reader {
public:
    std::string error;

    bool Read(const json& root, IslandFile::Data& data) {
        if (!root.is_object()) return Fail("", "the file must be one JSON object");
        for (const auto& [key, value] : root.items()) {
            if (key == "name") {
                if (!String(value, "name", data.name)) return false;
            } else if (key == "camera") {
                if (!ReadCamera(value, data.camera)) return false;
            } else if (key == "buttons") {
                if (!ReadButtons(value, data.buttons)) return false;
            } else if (key == "areas") {
                if (!ReadAreas(value, data)) return false;
            } else if (IslandStory::Handles(key)) {
                if (!data.story.Read(key, value, error)) return false;
            } else {
                return Fail("", "unknown key '" + key + "'");
            }
        }
        if (data.name.empty()) return Fail("", "'name' is missing");
        if (data.buttons.empty()) return Fail("", "'buttons' is missing or empty");
        return CheckNames(data);
    }

private:
    bool Fail(const std::string& where, const std::string& problem) {
        error = where.empty() ? problem : where + ": " + problem;
        return false;
    }

    bool String(const json& v, const std::string& where, std::string& out) {
        if (!v.is_string() || v.get<std::string>().empty()) return Fail(where, "must be a non-empty string");
        out = v.get<std::string>();
        return true;
    }

    bool Number(const json& v, const std::string& where, float& out) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) return Fail(where, "must be a number");
        out = v.get<float>();
        return true;
    }

    bool Names(const json& v, const std::string& where, std::vector<std::string>& out) {
        if (!v.is_array()) return Fail(where, "must be a list of button names");
        for (const json& item : v) {
            std::string name;
            if (!String(item, where, name)) return false;
            out.push_back(std::move(name));
        }
        return true;
    }

    bool Point(const json& v, const std::string& where, engine::Vec2& out) {
        if (!v.is_array() || v.size() != 2) return Fail(where, "must be [x, y]");
        return Number(v[0], where, out.x) && Number(v[1], where, out.y);
    }

    bool ReadCamera(const json& v, IslandFile::Camera& camera) {
        if (!v.is_object()) return Fail("camera", "must be an object");
        const std::pair<const char*, float*> fields[] = {
            {"distance", &camera.distance},
            {"fieldOfView", &camera.fieldOfView},
            {"speed", &camera.speed},
            {"perspectiveZoomSpeed", &camera.perspectiveZoomSpeed},
            {"maxZoomOut", &camera.maxZoomOut},
            {"limitTop", &camera.limitTop},
            {"limitBottom", &camera.limitBottom},
            {"limitLeft", &camera.limitLeft},
            {"limitRight", &camera.limitRight},
            {"swipeThreshold", &camera.swipeThreshold},
        };
        for (const auto& [key, value] : v.items()) {
            const std::string where = "camera." + key;
            if (key == "start") {
                if (!Point(value, where, camera.start)) return false;
                continue;
            }
            const std::string& name = key;  // clang 14 cannot capture a structured binding
            auto field = std::find_if(std::begin(fields), std::end(fields), [&](const auto& f) { return name == f.first; });
            if (field == std::end(fields)) return Fail("camera", "unknown key '" + key + "'");
            if (!Number(value, where, *field->second)) return false;
        }
        if (camera.distance <= 0) return Fail("camera.distance", "must be above 0");
        if (camera.maxZoomOut < 140 || camera.maxZoomOut >= 179) return Fail("camera.maxZoomOut", "must be from 140 to below 179");
        if (camera.fieldOfView < 140 || camera.fieldOfView > camera.maxZoomOut)
            return Fail("camera.fieldOfView", "must be from 140 to maxZoomOut");
        if (camera.limitLeft > camera.limitRight) return Fail("camera", "limitLeft is right of limitRight");
        if (camera.limitBottom > camera.limitTop) return Fail("camera", "limitBottom is above limitTop");
        return true;
    }

    bool ReadButtons(const json& v, std::vector<IslandFile::Button>& buttons) {
        if (!v.is_array()) return Fail("buttons", "must be a list");
        for (std::size_t i = 0; i < v.size(); ++i) {
            const json& b = v[i];
            std::string where = "buttons[" + std::to_string(i) + "]";
            if (!b.is_object()) return Fail(where, "must be an object");
            IslandFile::Button button;
            bool hasAt = false;
            if (b.contains("name") && b["name"].is_string()) where += " '" + b["name"].get<std::string>() + "'";
            for (const auto& [key, value] : b.items()) {
                if (key == "name") {
                    if (!String(value, where + ".name", button.name)) return false;
                } else if (key == "levelName") {
                    if (!String(value, where + ".levelName", button.levelName)) return false;
                } else if (key == "unlockLevels") {
                    if (!Names(value, where + ".unlockLevels", button.unlockLevels)) return false;
                } else if (key == "at") {
                    if (!Point(value, where + ".at", button.at)) return false;
                    hasAt = true;
                } else if (key == "difficulty") {
                    std::string d;
                    if (!String(value, where + ".difficulty", d)) return false;
                    auto it = std::find(IslandFile::kDifficulties.begin(), IslandFile::kDifficulties.end(), d);
                    if (it == IslandFile::kDifficulties.end())
                        return Fail(where + ".difficulty", "'" + d + "' is not easy, medium, hard or expert");
                    button.difficulty = static_cast<int>(it - IslandFile::kDifficulties.begin());
                } else {
                    return Fail(where, "unknown key '" + key + "'");
                }
            }
            if (button.name.empty()) return Fail(where, "'name' is missing");
            if (button.levelName.empty()) return Fail(where, "'levelName' is missing");
            if (!hasAt) return Fail(where, "'at' is missing");
            buttons.push_back(std::move(button));
        }
        return true;
    }

    bool ReadAreas(const json& v, IslandFile::Data& data) {
        if (!v.is_object()) return Fail("areas", "must be an object");
        for (const auto& [key, value] : v.items()) {
            std::vector<std::string>* list = nullptr;
            for (int k = 0; k < IslandFile::kAreaCount; ++k)
                if (key == "area" + std::to_string(k + 1)) list = &data.areas[static_cast<std::size_t>(k)];
            if (!list) return Fail("areas", "unknown key '" + key + "'");
            if (!Names(value, "areas." + key, *list)) return false;
        }
        return true;
    }

    bool CheckNames(const IslandFile::Data& data) {
        std::set<std::string> names;
        for (const IslandFile::Button& b : data.buttons)
            if (!names.insert(b.name).second) return Fail("buttons", "'" + b.name + "' is named twice");
        if (!data.story.Check(names, error)) return false;
        for (const IslandFile::Button& b : data.buttons)
            for (const std::string& rule : b.unlockLevels)
                if (!names.count(rule))
                    return Fail("buttons '" + b.name + "'.unlockLevels", "'" + rule + "' names no button");
        for (int k = 0; k < IslandFile::kAreaCount; ++k)
            for (const std::string& n : data.areas[static_cast<std::size_t>(k)])
                if (!names.count(n)) return Fail("areas.area" + std::to_string(k + 1), "'" + n + "' names no button");
        return true;
    }
};

}  // namespace

const IslandFile::Button* IslandFile::Data::Find(std::string_view buttonName) const {
    for (const Button& b : buttons)
        if (b.name == buttonName) return &b;
    return nullptr;
}

IslandFile::Result IslandFile::Parse(std::string_view text, std::string_view nameForMessages) {
    const std::string file(nameForMessages);
    // Names and keys are the file's own text: the line stays short and printable.
    const auto refuse = [&](const std::string& problem) {
        return Result{std::nullopt, engine::PrintableText(file + ": " + problem, JsonValues::kLongestMessage)};
    };
    // The parser needs no call stack for depth, but whatever walks the
    // document afterwards would: a list or object deeper than the limit is
    // dropped as it is parsed, and the file refused.
    bool tooDeep = false;
    const json::parser_callback_t depthLimit = [&tooDeep](int depth, json::parse_event_t event, json&) {
        const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (opens && static_cast<std::size_t>(depth) >= JsonValues::kDeepest) tooDeep = true;
        return !tooDeep;
    };
    json root;
    try {
        root = json::parse(text, depthLimit);
    } catch (const json::exception& e) {
        // A parse error or a number out of range:
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        const std::string what = e.what();
        const std::size_t at = what.find("] ");
        return refuse("not valid JSON: " + (at == std::string::npos ? what : what.substr(at + 2)));
    }
    if (tooDeep)
        return refuse("lists and objects nested more than " + std::to_string(JsonValues::kDeepest) + " deep");
    Data data;
    Reader reader;
    if (!reader.Read(root, data)) return refuse(reader.error);
    return Result{std::move(data), {}};
}

IslandFile::Result IslandFile::Load(const std::string& path) {
    const std::string file = FileNameOf(path);
    const auto text = engine::FileIO::ReadFile(path);
    if (!text) return Result{std::nullopt, file + ": cannot be read"};
    return Parse(*text, file);
}
