#include "game/content/IslandStory.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "game/art/StoryPictures.h"
#include "game/content/JsonValues.h"

namespace {

using json = nlohmann::json;

bool Fail(std::string& error, const std::string& where, const std::string& problem) {
    error = where + ": " + problem;
    return false;
}

bool Point(const json& v, const std::string& where, engine::Vec2& out, std::string& error) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
        !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>()))
        return Fail(error, where, "must be [x, y]");
    out = engine::Vec2(v[0].get<float>(), v[1].get<float>());
    return true;
}

bool Count(const json& v, const std::string& where, int& out, std::string& error) {
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000)
        return Fail(error, where, "must be a whole number from 0 to 1000");
    out = v.get<int>();
    return true;
}

bool Seconds(const json& v, const std::string& where, float& out, std::string& error) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
        return Fail(error, where, "must be a number of seconds, 0 or more");
    out = v.get<float>();
    return true;
}

bool Look(const json& v, const std::string& where, std::string& out, std::string& error) {
    out = v.is_string() ? v.get<std::string>() : "";
    if (!StoryPictures::KnownLook(out)) return Fail(error, where, JsonValues::Shown(v) + " is not \"keeper\", \"fisher\" or \"child\"");
    return true;
}

bool List(const json& v, const std::string& where, std::string& error) {
    return v.is_array() || Fail(error, where, "must be a list");
}

bool ReadCitizen(const json& v, const std::string& where, IslandStory::Citizen& c, std::string& error) {
    if (!v.is_object()) return Fail(error, where, "must be an object");
    bool hasAt = false, hasLook = false;
    for (const auto& [key, value] : v.items()) {
        if (key == "at") {
            if (!Point(value, where + ".at", c.at, error)) return false;
            hasAt = true;
        } else if (key == "look") {
            if (!Look(value, where + ".look", c.look, error)) return false;
            hasLook = true;
        } else if (key == "enableNum") {
            if (!Count(value, where + ".enableNum", c.enableNum, error)) return false;
        } else if (key == "disableNum") {
            if (!Count(value, where + ".disableNum", c.disableNum, error)) return false;
        } else {
            return Fail(error, where, "unknown key '" + key + "'");
        }
    }
    if (!hasAt) return Fail(error, where, "'at' is missing");
    if (!hasLook) return Fail(error, where, "'look' is missing");
    return true;
}

bool ReadConversation(const json& v, const std::string& where, IslandStory::Conversation& c, std::string& error) {
    if (!v.is_object()) return Fail(error, where, "must be an object");
    for (const auto& [key, value] : v.items()) {
        if (key == "levelToBeat") {
            if (!value.is_string() || value.get<std::string>().empty())
                return Fail(error, where + ".levelToBeat", "must be \"None\", \"All\" or a button's name");
            c.levelToBeat = value.get<std::string>();
        } else if (key == "ifSolved" || key == "unlessSolved") {
            if (!value.is_string() || value.get<std::string>().empty())
                return Fail(error, where + "." + key, "must be a button's name");
            (key == "ifSolved" ? c.ifSolved : c.unlessSolved) = value.get<std::string>();
        } else if (key == "pages") {
            if (!List(value, where + ".pages", error)) return false;
            for (std::size_t i = 0; i < value.size(); ++i) {
                const json& p = value[i];
                const std::string at = where + ".pages[" + std::to_string(i) + "]";
                if (!p.is_object()) return Fail(error, at, "must be an object");
                IslandStory::Page page;
                for (const auto& [pk, pv] : p.items()) {
                    if (pk == "text") {
                        if (!pv.is_string() || pv.get<std::string>().empty()) return Fail(error, at + ".text", "must be a text");
                        page.text = pv.get<std::string>();
                    } else if (pk == "look") {
                        if (!Look(pv, at + ".look", page.look, error)) return false;
                    } else if (pk == "pitch") {
                        if (!pv.is_number() || pv.get<double>() < 0.25 || pv.get<double>() > 3)
                            return Fail(error, at + ".pitch", "must be from 0.25 to 3");
                        page.pitch = pv.get<float>();
                    } else {
                        return Fail(error, at, "unknown key '" + pk + "'");
                    }
                }
                if (page.text.empty()) return Fail(error, at, "'text' is missing");
                if (page.look.empty()) return Fail(error, at, "'look' is missing");
                c.pages.push_back(std::move(page));
            }
        } else {
            return Fail(error, where, "unknown key '" + key + "'");
        }
    }
    if (c.levelToBeat.empty()) return Fail(error, where, "'levelToBeat' is missing");
    if (c.pages.empty()) return Fail(error, where, "has no pages");
    return true;
}

bool ReadProp(const json& v, const std::string& where, IslandStory::Prop& p, std::string& error) {
    if (!v.is_object()) return Fail(error, where, "must be an object");
    bool hasAt = false;
    for (const auto& [key, value] : v.items()) {
        if (key == "kind") {
            p.kind = value.is_string() ? value.get<std::string>() : "";
            if (std::none_of(std::begin(IslandStory::kPropKinds), std::end(IslandStory::kPropKinds),
                             [&](const char* k) { return p.kind == k; }))
                return Fail(error, where + ".kind", JsonValues::Shown(value) + " is not boat, buoy, mill, butterfly or hut");
        } else if (key == "at") {
            if (!Point(value, where + ".at", p.at, error)) return false;
            hasAt = true;
        } else if (key == "levelCount") {
            if (!Count(value, where + ".levelCount", p.levelCount, error)) return false;
        } else if (key == "showAfter") {
            if (!Seconds(value, where + ".showAfter", p.showAfter, error)) return false;
        } else if (key == "hideAfter") {
            if (!Seconds(value, where + ".hideAfter", p.hideAfter, error)) return false;
        } else {
            return Fail(error, where, "unknown key '" + key + "'");
        }
    }
    if (p.kind.empty()) return Fail(error, where, "'kind' is missing");
    if (!hasAt) return Fail(error, where, "'at' is missing");
    if (p.hideAfter >= 0 && p.hideAfter <= p.showAfter) return Fail(error, where, "hideAfter must come after showAfter");
    return true;
}

}  // namespace

bool IslandStory::Handles(const std::string& key) {
    return key == "citizens" || key == "conversations" || key == "ambience";
}

bool IslandStory::Read(const std::string& key, const json& value, std::string& error) {
    if (key == "citizens" || key == "conversations") {
        if (!List(value, key, error)) return false;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string where = key + "[" + std::to_string(i) + "]";
            if (key == "citizens" ? !ReadCitizen(value[i], where, citizens.emplace_back(), error)
                                  : !ReadConversation(value[i], where, conversations.emplace_back(), error))
                return false;
        }
        return true;
    }
    if (!value.is_object()) return Fail(error, "ambience", "must be an object");
    for (const auto& [k, v] : value.items()) {
        if (k == "minutesInDay") {
            if (!v.is_number() || v.get<double>() < 0.1 || v.get<double>() > 1440)
                return Fail(error, "ambience.minutesInDay", "must be from 0.1 to 1440");
            minutesInDay = v.get<float>();
        } else if (k == "props") {
            if (!List(v, "ambience.props", error)) return false;
            for (std::size_t i = 0; i < v.size(); ++i)
                if (!ReadProp(v[i], "ambience.props[" + std::to_string(i) + "]", props.emplace_back(), error)) return false;
        } else {
            return Fail(error, "ambience", "unknown key '" + k + "'");
        }
    }
    return true;
}

bool IslandStory::Check(const std::set<std::string>& buttons, std::string& error) const {
    for (std::size_t i = 0; i < conversations.size(); ++i) {
        const Conversation& c = conversations[i];
        const std::string where = "conversations[" + std::to_string(i) + "].";
        const std::string& l = c.levelToBeat;
        if (l != "None" && l != "All" && !buttons.count(l)) return Fail(error, where + "levelToBeat", "'" + l + "' names no button");
        for (const auto& [key, name] : {std::pair{"ifSolved", &c.ifSolved}, {"unlessSolved", &c.unlessSolved}})
            if (!name->empty() && !buttons.count(*name)) return Fail(error, where + key, "'" + *name + "' names no button");
    }
    return true;
}

float IslandStory::PitchOf(const Page& page) {
    if (page.pitch > 0) return page.pitch;
    if (page.look == "child") return 1.45f;
    if (page.look == "fisher") return 1.1f;
    return 0.85f;
}
