#include "game/content/IslandFile.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/PrintableText.h"
#include "engine/storage/FileIO.h"
#include "game/content/ContentReader.h"
#include "game/content/JsonValues.h"

namespace {

using json = nlohmann::json;
using Where = const std::string&;

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Walks the document, stopping at the first problem.
class Reader {
public:
    std::string error;

    bool Read(const json& root, IslandFile::Data& data) {
        if (!root.is_object()) return r_.Fail("", "the file must be one JSON object");
        const auto story = [&](const json& v, Where w) { return data.story.Read(w, v, error); };
        if (!r_.ReadKeys(root, "",
                         {{"name", [&](const json& v, Where w) { return String(v, w, data.name); }},
                          {"camera", [&](const json& v, Where w) { return ReadCamera(v, w, data.camera); }},
                          {"buttons", [&](const json& v, Where w) { return ReadButtons(v, w, data.buttons); }},
                          {"areas", [&](const json& v, Where w) { return ReadAreas(v, w, data); }},
                          {"citizens", story},
                          {"conversations", story},
                          {"ambience", story}}))
            return false;
        if (data.name.empty()) return r_.Fail("", "'name' is missing");
        if (data.buttons.empty()) return r_.Fail("", "'buttons' is missing or empty");
        return CheckNames(data);
    }

private:
    ContentReader r_{error};

    bool Fail(const std::string& where, const std::string& problem) { return r_.Fail(where, problem); }

    bool String(const json& v, Where where, std::string& out) {
        if (!v.is_string() || v.get<std::string>().empty()) return Fail(where, "must be a non-empty string");
        out = v.get<std::string>();
        return true;
    }

    bool Number(const json& v, Where where, float& out) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) return Fail(where, "must be a number");
        out = v.get<float>();
        return true;
    }

    bool Names(const json& v, Where where, std::vector<std::string>& out) {
        return r_.ReadList(
            v, where,
            [&](const json& item, Where) {
                std::string name;
                if (!String(item, where, name)) return false;
                out.push_back(std::move(name));
                return true;
            },
            "must be a list of button names");
    }

    bool Point(const json& v, Where where, engine::Vec2& out) {
        if (!v.is_array() || v.size() != 2) return Fail(where, "must be [x, y]");
        return Number(v[0], where, out.x) && Number(v[1], where, out.y);
    }

    bool ReadCamera(const json& v, Where where, IslandFile::Camera& camera) {
        if (!v.is_object()) return Fail(where, "must be an object");
        const auto number = [&](float& field) { return [&](const json& x, Where w) { return Number(x, w, field); }; };
        if (!r_.ReadKeys(v, where,
                         {{"start", [&](const json& x, Where w) { return Point(x, w, camera.start); }},
                          {"distance", number(camera.distance)},
                          {"fieldOfView", number(camera.fieldOfView)},
                          {"speed", number(camera.speed)},
                          {"perspectiveZoomSpeed", number(camera.perspectiveZoomSpeed)},
                          {"maxZoomOut", number(camera.maxZoomOut)},
                          {"limitTop", number(camera.limitTop)},
                          {"limitBottom", number(camera.limitBottom)},
                          {"limitLeft", number(camera.limitLeft)},
                          {"limitRight", number(camera.limitRight)},
                          {"swipeThreshold", number(camera.swipeThreshold)}}))
            return false;
        if (camera.distance <= 0) return Fail("camera.distance", "must be above 0");
        if (camera.maxZoomOut < 140 || camera.maxZoomOut >= 179) return Fail("camera.maxZoomOut", "must be from 140 to below 179");
        if (camera.fieldOfView < 140 || camera.fieldOfView > camera.maxZoomOut)
            return Fail("camera.fieldOfView", "must be from 140 to maxZoomOut");
        if (camera.limitLeft > camera.limitRight) return Fail("camera", "limitLeft is right of limitRight");
        if (camera.limitBottom > camera.limitTop) return Fail("camera", "limitBottom is above limitTop");
        return true;
    }

    bool ReadButton(const json& b, std::string where, IslandFile::Button& button) {
        if (!b.is_object()) return Fail(where, "must be an object");
        if (b.contains("name") && b["name"].is_string()) where += " '" + b["name"].get<std::string>() + "'";
        if (!r_.ReadKeys(b, where,
                         {{"name", [&](const json& x, Where w) { return String(x, w, button.name); }},
                          {"levelName", [&](const json& x, Where w) { return String(x, w, button.levelName); }},
                          {"unlockLevels", [&](const json& x, Where w) { return Names(x, w, button.unlockLevels); }},
                          {"at", [&](const json& x, Where w) { return Point(x, w, button.at); }},
                          {"difficulty", [&](const json& x, Where w) {
                               std::string d;
                               if (!String(x, w, d)) return false;
                               auto it = std::find(IslandFile::kDifficulties.begin(), IslandFile::kDifficulties.end(), d);
                               if (it == IslandFile::kDifficulties.end())
                                   return Fail(w, "'" + d + "' is not easy, medium, hard or expert");
                               button.difficulty = static_cast<int>(it - IslandFile::kDifficulties.begin());
                               return true;
                           }}}))
            return false;
        if (button.name.empty()) return Fail(where, "'name' is missing");
        if (button.levelName.empty()) return Fail(where, "'levelName' is missing");
        if (!b.contains("at")) return Fail(where, "'at' is missing");
        return true;
    }

    bool ReadButtons(const json& v, Where where, std::vector<IslandFile::Button>& buttons) {
        return r_.ReadList(v, where, [&](const json& b, Where at) {
            IslandFile::Button button;
            if (!ReadButton(b, at, button)) return false;
            buttons.push_back(std::move(button));
            return true;
        });
    }

    bool ReadAreas(const json& v, Where where, IslandFile::Data& data) {
        if (!v.is_object()) return Fail(where, "must be an object");
        std::vector<std::string> names;
        std::vector<ContentReader::Key> keys;
        for (int k = 0; k < IslandFile::kAreaCount; ++k) names.push_back("area" + std::to_string(k + 1));
        for (std::size_t k = 0; k < names.size(); ++k)
            keys.push_back({names[k], [&, k](const json& x, Where w) { return Names(x, w, data.areas[k]); }});
        return r_.ReadKeys(v, where, keys);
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
    json root;
    if (const std::string problem = ContentReader::Parse(text, root); !problem.empty()) return refuse(problem);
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
