#pragma once
// A puzzle's scene name ("4-Fulcrum") as its title is shown: without the
// digit and dash, in capitals ("FULCRUM").
#include <cctype>
#include <string>

inline std::string LevelTitle(const std::string& sceneName) {
    std::string title = sceneName.size() > 2 ? sceneName.substr(2) : "";
    for (char& c : title)
        if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return title;
}
