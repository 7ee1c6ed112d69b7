#pragma once
// The one strict reader of the game's content files (levels, islands and
// their stories). A file is parsed through the SAX interface, so the readers
// behave the same in every build whatever it does with exceptions, and a key
// given twice (which a plain parse silently resolves to its last value) is
// refused. Every refusal is "WHERE: PROBLEM", WHERE being the path of the
// value at fault (`exit.at`, `pieces[2].cells[0]`, `camera.speed`), or the
// problem alone when it is the file's own object.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class ContentReader {
public:
    // What the file calls the keys of its own object in a message: a level's
    // are its "extra"s ("unknown extra 'x'"), everything else's are "key"s.
    explicit ContentReader(std::string& error, std::string_view topKey = "key") : error_(error), topKey_(topKey) {}

    // Parses `text` into `root`: "" or the first problem, with where it is
    // ("line 3, column 5: not valid JSON: ...", "exit: key 'at' is given
    // twice", "pieces[0]: lists and objects nested more than 32 deep").
    static std::string Parse(std::string_view text, nlohmann::json& root, std::string_view topKey = "key");

    // Records "WHERE: PROBLEM" (PROBLEM alone for an empty WHERE); false.
    bool Fail(const std::string& where, const std::string& problem);

    // One key an object may hold, and how its value is read (given the
    // value and its path); a key read elsewhere has no reader here.
    struct Key {
        using Read = std::function<bool(const nlohmann::json& value, const std::string& where)>;
        Key(std::string_view keyName, Read reader = {}) : name(keyName), read(std::move(reader)) {}
        std::string_view name;
        Read read;
    };
    // The table of keys of the object at `where`: any other key is refused
    // ("WHERE: unknown key 'K'") before a value is read; then each key the
    // object holds is read, in the table's order, until one fails.
    bool ReadKeys(const nlohmann::json& object, const std::string& where, const std::vector<Key>& keys);

    // Each item of the list at `where`, with its path (`where[i]`), until one
    // fails; anything but a list is refused with `notAList`.
    bool ReadList(const nlohmann::json& list, const std::string& where,
                  const std::function<bool(const nlohmann::json& item, const std::string& where)>& read,
                  const std::string& notAList = "must be a list");

    // "where.key", or "key" at the top.
    static std::string Path(const std::string& where, std::string_view key);

private:
    std::string& error_;
    std::string topKey_;
};
