#include "game/content/IslandStory.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "game/art/StoryPictures.h"
#include "game/content/ContentReader.h"
#include "game/content/JsonValues.h"

namespace {

using json = nlohmann::json;
using Where = const std::string&;

bool Point(ContentReader& r, const json& v, Where where, engine::Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
        !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>()))
        return r.Fail(where, "must be [x, y]");
    out = engine::Vec2(v[0].get<float>(), v[1].get<float>());
    return true;
}

bool Count(ContentReader& r, const json& v, Where where, int& out) {
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000)
        return r.Fail(where, "must be a whole number from 0 to 1000");
    out = v.get<int>();
    return true;
}

bool Seconds(ContentReader& r, const json& v, Where where, float& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
        return r.Fail(where, "must be a number of seconds, 0 or more");
    out = v.get<float>();
    return true;
}

bool Look(ContentReader& r, const json& v, Where where, std::string& out) {
    out = v.is_string() ? v.get<std::string>() : "";
    if (!StoryPictures::KnownLook(out)) return r.Fail(where, JsonValues::Shown(v) + " is not \"keeper\", \"fisher\" or \"child\"");
    return true;
}

bool ReadCitizen(ContentReader& r, const json& v, Where where, IslandStory::Citizen& c) {
    if (!v.is_object()) return r.Fail(where, "must be an object");
    if (!r.ReadKeys(v, where,
                    {{"at", [&](const json& x, Where w) { return Point(r, x, w, c.at); }},
                     {"look", [&](const json& x, Where w) { return Look(r, x, w, c.look); }},
                     {"enableNum", [&](const json& x, Where w) { return Count(r, x, w, c.enableNum); }},
                     {"disableNum", [&](const json& x, Where w) { return Count(r, x, w, c.disableNum); }}}))
        return false;
    if (!v.contains("at")) return r.Fail(where, "'at' is missing");
    if (!v.contains("look")) return r.Fail(where, "'look' is missing");
    return true;
}

bool ReadPage(ContentReader& r, const json& p, Where at, IslandStory::Page& page) {
    if (!p.is_object()) return r.Fail(at, "must be an object");
    if (!r.ReadKeys(p, at,
                    {{"text",
                      [&](const json& x, Where w) {
                          if (!x.is_string() || x.get<std::string>().empty()) return r.Fail(w, "must be a text");
                          page.text = x.get<std::string>();
                          return true;
                      }},
                     {"look", [&](const json& x, Where w) { return Look(r, x, w, page.look); }},
                     {"pitch", [&](const json& x, Where w) {
                          if (!x.is_number() || x.get<double>() < 0.25 || x.get<double>() > 3)
                              return r.Fail(w, "must be from 0.25 to 3");
                          page.pitch = x.get<float>();
                          return true;
                      }}}))
        return false;
    if (page.text.empty()) return r.Fail(at, "'text' is missing");
    if (page.look.empty()) return r.Fail(at, "'look' is missing");
    return true;
}

bool ReadConversation(ContentReader& r, const json& v, Where where, IslandStory::Conversation& c) {
    if (!v.is_object()) return r.Fail(where, "must be an object");
    const auto buttonName = [&r](std::string& out, const char* problem) {
        return [&r, &out, problem](const json& x, Where w) {
            if (!x.is_string() || x.get<std::string>().empty()) return r.Fail(w, problem);
            out = x.get<std::string>();
            return true;
        };
    };
    if (!r.ReadKeys(v, where,
                    {{"levelToBeat", buttonName(c.levelToBeat, "must be \"None\", \"All\" or a button's name")},
                     {"ifSolved", buttonName(c.ifSolved, "must be a button's name")},
                     {"unlessSolved", buttonName(c.unlessSolved, "must be a button's name")},
                     {"pages", [&](const json& x, Where w) {
                          return r.ReadList(x, w, [&](const json& p, Where at) {
                              return ReadPage(r, p, at, c.pages.emplace_back());
                          });
                      }}}))
        return false;
    if (c.levelToBeat.empty()) return r.Fail(where, "'levelToBeat' is missing");
    if (c.pages.empty()) return r.Fail(where, "has no pages");
    return true;
}

bool ReadProp(ContentReader& r, const json& v, Where where, IslandStory::Prop& p) {
    if (!v.is_object()) return r.Fail(where, "must be an object");
    if (!r.ReadKeys(v, where,
                    {{"kind",
                      [&](const json& x, Where w) {
                          p.kind = x.is_string() ? x.get<std::string>() : "";
                          if (std::none_of(std::begin(IslandStory::kPropKinds), std::end(IslandStory::kPropKinds),
                                           [&](const char* k) { return p.kind == k; }))
                              return r.Fail(w, JsonValues::Shown(x) + " is not boat, buoy, mill, butterfly or hut");
                          return true;
                      }},
                     {"at", [&](const json& x, Where w) { return Point(r, x, w, p.at); }},
                     {"levelCount", [&](const json& x, Where w) { return Count(r, x, w, p.levelCount); }},
                     {"showAfter", [&](const json& x, Where w) { return Seconds(r, x, w, p.showAfter); }},
                     {"hideAfter", [&](const json& x, Where w) { return Seconds(r, x, w, p.hideAfter); }}}))
        return false;
    if (p.kind.empty()) return r.Fail(where, "'kind' is missing");
    if (!v.contains("at")) return r.Fail(where, "'at' is missing");
    if (p.hideAfter >= 0 && p.hideAfter <= p.showAfter) return r.Fail(where, "hideAfter must come after showAfter");
    return true;
}

}  // namespace

bool IslandStory::Read(const std::string& key, const json& value, std::string& error) {
    ContentReader r(error);
    if (key == "citizens")
        return r.ReadList(value, key, [&](const json& c, Where w) { return ReadCitizen(r, c, w, citizens.emplace_back()); });
    if (key == "conversations")
        return r.ReadList(value, key, [&](const json& c, Where w) {
            return ReadConversation(r, c, w, conversations.emplace_back());
        });
    if (!value.is_object()) return r.Fail(key, "must be an object");
    return r.ReadKeys(value, key,
                      {{"minutesInDay",
                        [&](const json& v, Where w) {
                            if (!v.is_number() || v.get<double>() < 0.1 || v.get<double>() > 1440)
                                return r.Fail(w, "must be from 0.1 to 1440");
                            minutesInDay = v.get<float>();
                            return true;
                        }},
                       {"props", [&](const json& v, Where w) {
                            return r.ReadList(v, w, [&](const json& p, Where at) { return ReadProp(r, p, at, props.emplace_back()); });
                        }}});
}

bool IslandStory::Check(const std::set<std::string>& buttons, std::string& error) const {
    ContentReader r(error);
    for (std::size_t i = 0; i < conversations.size(); ++i) {
        const Conversation& c = conversations[i];
        const std::string where = "conversations[" + std::to_string(i) + "].";
        const std::string& l = c.levelToBeat;
        if (l != "None" && l != "All" && !buttons.count(l)) return r.Fail(where + "levelToBeat", "'" + l + "' names no button");
        for (const auto& [key, name] : {std::pair{"ifSolved", &c.ifSolved}, {"unlessSolved", &c.unlessSolved}})
            if (!name->empty() && !buttons.count(*name)) return r.Fail(where + key, "'" + *name + "' names no button");
    }
    return true;
}

float IslandStory::PitchOf(const Page& page) {
    if (page.pitch > 0) return page.pitch;
    if (page.look == "child") return 1.45f;
    if (page.look == "fisher") return 1.1f;
    return 0.85f;
}
