#include "game/content/LevelStory.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "game/art/StoryPictures.h"
#include "game/content/JsonValues.h"

namespace {

using json = nlohmann::json;

class Reader {
public:
    Reader(const LevelFile::Data& data, std::string& error) : data_(data), error_(error) {}

    bool Tutorial(const json& v, LevelFile::Tutorial& out) {
        if (!v.is_object()) return Fail("tutorial", "must be an object");
        for (const auto& [key, value] : v.items()) {
            if (key == "fingers") {
                if (!List(value, "tutorial.fingers")) return false;
                for (std::size_t i = 0; i < value.size(); ++i)
                    if (!Finger(value[i], "tutorial.fingers[" + std::to_string(i) + "]", out.fingers.emplace_back()))
                        return false;
            } else if (key == "volumes") {
                if (!List(value, "tutorial.volumes")) return false;
                for (std::size_t i = 0; i < value.size(); ++i)
                    if (!Volume(value[i], "tutorial.volumes[" + std::to_string(i) + "]", out.volumes.emplace_back()))
                        return false;
            } else if (key == "pictures") {
                if (!List(value, "tutorial.pictures")) return false;
                for (const json& p : value) {
                    const std::string name = p.is_string() ? p.get<std::string>() : "";
                    if (std::none_of(std::begin(LevelStory::kPictures), std::end(LevelStory::kPictures),
                                     [&](const char* k) { return name == k; }))
                        return Fail("tutorial.pictures", JsonValues::Shown(p) + " is not \"push\", \"water\", \"undo\" or \"walk\"");
                    out.pictures.push_back(name);
                }
            } else if (key == "labels") {
                if (!value.is_boolean()) return Fail("tutorial.labels", "must be true or false");
                out.labels = value.get<bool>();
            } else {
                return Fail("tutorial", "unknown key '" + key + "'");
            }
        }
        return true;
    }

    bool Citizen(const json& v, const std::string& where, LevelFile::Citizen& out) {
        if (!v.is_object()) return Fail(where, "must be an object");
        bool hasAt = false;
        for (const auto& [key, value] : v.items()) {
            if (key == "at") {
                if (!Cell(value, where + ".at", out.at)) return false;
                hasAt = true;
            } else if (key == "look") {
                // The looks a map's citizens have; there is no other to draw.
                out.look = value.is_string() ? value.get<std::string>() : "";
                if (!StoryPictures::KnownLook(out.look))
                    return Fail(where + ".look", JsonValues::Shown(value) + " is not \"keeper\", \"fisher\" or \"child\"");
            } else if (key == "enableNum" || key == "disableNum") {
                int n = 0;
                if (!Count(value, where + "." + key, n)) return false;
                (key == "enableNum" ? out.enableNum : out.disableNum) = n;
            } else {
                return Fail(where, "unknown key '" + key + "'");
            }
        }
        if (!hasAt) return Fail(where, "'at' is missing");
        const Sokoban::TileTypes type = data_.TypeAt(out.at.col, out.at.row);
        if (type != Sokoban::TileTypes::Empty && type != Sokoban::TileTypes::Wall)
            return Fail(where + ".at", "a citizen stands on a wall or beside the board, not in the play");
        return true;
    }

private:
    const LevelFile::Data& data_;
    std::string& error_;

    bool Fail(const std::string& where, const std::string& problem) {
        error_ = where + ": " + problem;
        return false;
    }
    bool List(const json& v, const std::string& where) { return v.is_array() || Fail(where, "must be a list"); }
    bool Count(const json& v, const std::string& where, int& out) {
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000)
            return Fail(where, "must be a whole number from 0 to 1000");
        out = v.get<int>();
        return true;
    }
    bool Cell(const json& v, const std::string& where, LevelFile::Cell& cell) {
        cell = {};
        if (!v.is_array() || v.size() != 2 || !JsonValues::ToInt(v[0], cell.col) || !JsonValues::ToInt(v[1], cell.row))
            return Fail(where, "must be [col, row]");
        if (cell.col < 0 || cell.row < 0 || cell.col >= data_.Width() || cell.row >= data_.Height())
            return Fail(where, "[" + std::to_string(cell.col) + ", " + std::to_string(cell.row) + "] is off the board");
        return true;
    }

    bool Finger(const json& v, const std::string& where, LevelFile::Finger& out) {
        if (!v.is_object()) return Fail(where, "must be an object");
        bool hasAt = false, hasPoints = false;
        for (const auto& [key, value] : v.items()) {
            if (key == "at") {
                if (!Cell(value, where + ".at", out.at)) return false;
                hasAt = true;
            } else if (key == "points") {
                const std::string d = value.is_string() ? value.get<std::string>() : "";
                const std::pair<const char*, Sokoban::Direction> words[] = {
                    {"left", Sokoban::Direction::Left}, {"right", Sokoban::Direction::Right},
                    {"up", Sokoban::Direction::Up}, {"down", Sokoban::Direction::Down}};
                auto it = std::find_if(std::begin(words), std::end(words), [&](const auto& w) { return d == w.first; });
                if (it == std::end(words)) return Fail(where + ".points", "must be \"left\", \"right\", \"up\" or \"down\"");
                out.points = it->second;
                hasPoints = true;
            } else if (key == "shown") {
                if (!value.is_boolean()) return Fail(where + ".shown", "must be true or false");
                out.shown = value.get<bool>();
            } else {
                return Fail(where, "unknown key '" + key + "'");
            }
        }
        if (!hasAt) return Fail(where, "'at' is missing");
        if (!hasPoints) return Fail(where, "'points' is missing");
        return true;
    }

    bool Volume(const json& v, const std::string& where, LevelFile::HintVolume& out) {
        if (!v.is_object()) return Fail(where, "must be an object");
        bool hasAt = false;
        for (const auto& [key, value] : v.items()) {
            if (key == "at") {
                if (!Cell(value, where + ".at", out.at)) return false;
                hasAt = true;
            } else if (key == "finger") {
                if (!JsonValues::ToInt(value, out.finger)) return Fail(where + ".finger", "must be a finger's index");
            } else if (key == "undo") {
                if (!value.is_boolean()) return Fail(where + ".undo", "must be true or false");
                out.undo = value.get<bool>();
            } else if (key == "rotation") {
                if (!value.is_array() || value.size() != 3 ||
                    !std::all_of(value.begin(), value.end(), [](const json& n) { return n.is_number(); }))
                    return Fail(where + ".rotation", "must be [x, y, z] in degrees");
                out.rotation = engine::Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
            } else {
                return Fail(where, "unknown key '" + key + "'");
            }
        }
        if (!hasAt) return Fail(where, "'at' is missing");
        return true;
    }
};

}  // namespace

bool LevelStory::Read(const json& root, LevelFile::Data& data, std::string& error) {
    Reader reader(data, error);
    if (auto it = root.find("tutorial"); it != root.end()) {
        LevelFile::Tutorial tutorial;
        if (!reader.Tutorial(*it, tutorial)) return false;
        for (std::size_t i = 0; i < tutorial.volumes.size(); ++i) {
            const int f = tutorial.volumes[i].finger;
            if (f < -1 || f >= static_cast<int>(tutorial.fingers.size()))
                return (error = "tutorial.volumes[" + std::to_string(i) + "].finger: there is no finger " +
                                std::to_string(f)),
                       false;
        }
        data.tutorial = std::move(tutorial);
    }
    if (auto it = root.find("citizens"); it != root.end()) {
        if (!it->is_array()) return (error = "citizens: must be a list"), false;
        for (std::size_t i = 0; i < it->size(); ++i)
            if (!reader.Citizen((*it)[i], "citizens[" + std::to_string(i) + "]", data.citizens.emplace_back()))
                return false;
    }
    return true;
}
