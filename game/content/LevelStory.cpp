#include "game/content/LevelStory.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "game/art/StoryPictures.h"
#include "game/content/ContentReader.h"
#include "game/content/JsonValues.h"

namespace {

using json = nlohmann::json;
using Where = const std::string&;

// The card names as a message lists them: "push", "water", ... or "stack".
std::string KnownPictures() {
    std::string list;
    const std::size_t count = std::size(LevelStory::kPictures);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) list += i + 1 == count ? " or " : ", ";
        list += std::string("\"") + LevelStory::kPictures[i] + "\"";
    }
    return list;
}

class Reader {
public:
    Reader(const LevelFile::Data& data, std::string& error) : data_(data), r_(error) {}

    bool Tutorial(const json& v, Where where, LevelFile::Tutorial& out) {
        if (!v.is_object()) return r_.Fail(where, "must be an object");
        return r_.ReadKeys(
            v, where,
            {{"fingers",
              [&](const json& x, Where w) {
                  return r_.ReadList(x, w, [&](const json& f, Where at) { return Finger(f, at, out.fingers.emplace_back()); });
              }},
             {"volumes",
              [&](const json& x, Where w) {
                  return r_.ReadList(x, w, [&](const json& f, Where at) { return Volume(f, at, out.volumes.emplace_back()); });
              }},
             {"pictures",
              [&](const json& x, Where w) {
                  return r_.ReadList(x, w, [&](const json& p, Where) {
                      const std::string name = p.is_string() ? p.get<std::string>() : "";
                      if (std::none_of(std::begin(LevelStory::kPictures), std::end(LevelStory::kPictures),
                                       [&](const char* k) { return name == k; }))
                          return r_.Fail(w, JsonValues::Shown(p) + " is not " + KnownPictures());
                      out.pictures.push_back(name);
                      return true;
                  });
              }},
             {"labels", [&](const json& x, Where w) { return Flag(x, w, out.labels); }}});
    }

    bool Citizen(const json& v, Where where, LevelFile::Citizen& out) {
        if (!v.is_object()) return r_.Fail(where, "must be an object");
        if (!r_.ReadKeys(v, where,
                         {{"at", [&](const json& x, Where w) { return Cell(x, w, out.at); }},
                          {"look",
                           [&](const json& x, Where w) {
                               // The looks a map's citizens have; there is no other to draw.
                               out.look = x.is_string() ? x.get<std::string>() : "";
                               if (!StoryPictures::KnownLook(out.look))
                                   return r_.Fail(w, JsonValues::Shown(x) + " is not \"keeper\", \"fisher\" or \"child\"");
                               return true;
                           }},
                          {"enableNum", [&](const json& x, Where w) { return Count(x, w, out.enableNum); }},
                          {"disableNum", [&](const json& x, Where w) { return Count(x, w, out.disableNum); }}}))
            return false;
        if (!v.contains("at")) return r_.Fail(where, "'at' is missing");
        const Sokoban::TileTypes type = data_.TypeAt(out.at.col, out.at.row);
        if (type != Sokoban::TileTypes::Empty && type != Sokoban::TileTypes::Wall)
            return r_.Fail(where + ".at", "a citizen stands on a wall or beside the board, not in the play");
        return true;
    }

    ContentReader& reader() { return r_; }

private:
    const LevelFile::Data& data_;
    ContentReader r_;

    bool Flag(const json& v, Where where, bool& out) {
        if (!v.is_boolean()) return r_.Fail(where, "must be true or false");
        out = v.get<bool>();
        return true;
    }
    bool Count(const json& v, Where where, int& out) {
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000)
            return r_.Fail(where, "must be a whole number from 0 to 1000");
        out = v.get<int>();
        return true;
    }
    bool Cell(const json& v, Where where, LevelFile::Cell& cell) {
        cell = {};
        if (!v.is_array() || v.size() != 2 || !JsonValues::ToInt(v[0], cell.col) || !JsonValues::ToInt(v[1], cell.row))
            return r_.Fail(where, "must be [col, row]");
        if (cell.col < 0 || cell.row < 0 || cell.col >= data_.Width() || cell.row >= data_.Height())
            return r_.Fail(where, "[" + std::to_string(cell.col) + ", " + std::to_string(cell.row) + "] is off the board");
        return true;
    }

    bool Finger(const json& v, Where where, LevelFile::Finger& out) {
        if (!v.is_object()) return r_.Fail(where, "must be an object");
        if (!r_.ReadKeys(v, where,
                         {{"at", [&](const json& x, Where w) { return Cell(x, w, out.at); }},
                          {"points",
                           [&](const json& x, Where w) {
                               const std::string d = x.is_string() ? x.get<std::string>() : "";
                               const std::pair<const char*, Sokoban::Direction> words[] = {
                                   {"left", Sokoban::Direction::Left}, {"right", Sokoban::Direction::Right},
                                   {"up", Sokoban::Direction::Up}, {"down", Sokoban::Direction::Down}};
                               auto it = std::find_if(std::begin(words), std::end(words),
                                                      [&](const auto& word) { return d == word.first; });
                               if (it == std::end(words)) return r_.Fail(w, "must be \"left\", \"right\", \"up\" or \"down\"");
                               out.points = it->second;
                               return true;
                           }},
                          {"shown", [&](const json& x, Where w) { return Flag(x, w, out.shown); }}}))
            return false;
        if (!v.contains("at")) return r_.Fail(where, "'at' is missing");
        if (!v.contains("points")) return r_.Fail(where, "'points' is missing");
        return true;
    }

    bool Volume(const json& v, Where where, LevelFile::HintVolume& out) {
        if (!v.is_object()) return r_.Fail(where, "must be an object");
        if (!r_.ReadKeys(v, where,
                         {{"at", [&](const json& x, Where w) { return Cell(x, w, out.at); }},
                          {"finger",
                           [&](const json& x, Where w) {
                               return JsonValues::ToInt(x, out.finger) || r_.Fail(w, "must be a finger's index");
                           }},
                          {"undo", [&](const json& x, Where w) { return Flag(x, w, out.undo); }},
                          {"rotation", [&](const json& x, Where w) {
                               if (!x.is_array() || x.size() != 3 ||
                                   !std::all_of(x.begin(), x.end(), [](const json& n) { return n.is_number(); }))
                                   return r_.Fail(w, "must be [x, y, z] in degrees");
                               out.rotation = engine::Vec3(x[0].get<float>(), x[1].get<float>(), x[2].get<float>());
                               return true;
                           }}}))
            return false;
        if (!v.contains("at")) return r_.Fail(where, "'at' is missing");
        return true;
    }
};

}  // namespace

bool LevelStory::Read(const json& root, LevelFile::Data& data, std::string& error) {
    Reader reader(data, error);
    if (auto it = root.find("tutorial"); it != root.end()) {
        LevelFile::Tutorial tutorial;
        if (!reader.Tutorial(*it, "tutorial", tutorial)) return false;
        for (std::size_t i = 0; i < tutorial.volumes.size(); ++i) {
            const int f = tutorial.volumes[i].finger;
            if (f < -1 || f >= static_cast<int>(tutorial.fingers.size()))
                return reader.reader().Fail("tutorial.volumes[" + std::to_string(i) + "].finger",
                                            "there is no finger " + std::to_string(f));
        }
        data.tutorial = std::move(tutorial);
    }
    if (auto it = root.find("citizens"); it != root.end())
        return reader.reader().ReadList(*it, "citizens", [&](const json& c, Where w) {
            return reader.Citizen(c, w, data.citizens.emplace_back());
        });
    return true;
}
