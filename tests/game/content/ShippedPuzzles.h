#pragma once
// The shipped puzzles, for tests that repeat one check over them. Every
// puzzle makes a long run, so by default such a test takes a fixed sample:
// the last puzzle of each area (its hardest, with all the area teaches), the
// largest board and the longest solution. SLUICE_ALL_PUZZLES=1 asks for all.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/FileIO.h"

namespace shipped {

inline const std::string kLevels = SLUICE_CONTENT_DIR "/levels/";

// Every puzzle's file name, in map order (content/levels/index.json).
inline std::vector<std::string> AllPuzzles() {
    std::vector<std::string> files;
    const auto text = engine::FileIO::ReadFile(kLevels + "index.json");
    if (!text) return files;
    const auto index = nlohmann::json::parse(*text, nullptr, false);
    if (index.is_discarded()) return files;
    for (const auto& file : index.value("puzzles", nlohmann::json::array()))
        if (file.is_string()) files.push_back(file.get<std::string>());
    return files;
}

inline bool AllAsked() {
    const char* all = std::getenv("SLUICE_ALL_PUZZLES");
    return all != nullptr && *all != '\0' && std::string(all) != "0";
}

// The sample (or every puzzle when asked), in map order; `also` are always in it.
inline std::vector<std::string> Puzzles(const std::vector<std::string>& also = {}) {
    const std::vector<std::string> all = AllPuzzles();
    if (all.empty()) ADD_FAILURE() << "no puzzles in " << kLevels << "index.json";
    if (AllAsked()) return all;
    const auto area = [](const std::string& file) { return file.substr(0, file.find('-')); };
    std::vector<bool> keep(all.size(), false);
    std::size_t largest = 0, longest = 0, mostCells = 0, mostSteps = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i + 1 == all.size() || area(all[i + 1]) != area(all[i])) keep[i] = true;
        if (std::find(also.begin(), also.end(), all[i]) != also.end()) keep[i] = true;
        const auto text = engine::FileIO::ReadFile(kLevels + all[i]);
        const auto level = nlohmann::json::parse(text.value_or(""), nullptr, false);
        if (!level.is_object()) continue;
        std::size_t width = 0, rows = 0;
        for (const auto& row : level.value("board", nlohmann::json::array()))
            if (row.is_string()) width = std::max(width, row.get<std::string>().size()), ++rows;
        const std::size_t steps = level.value("solution", std::string()).size();
        if (width * rows > mostCells) mostCells = width * rows, largest = i;
        if (steps > mostSteps) mostSteps = steps, longest = i;
    }
    if (!all.empty()) keep[largest] = keep[longest] = true;
    std::vector<std::string> sample;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (keep[i]) sample.push_back(all[i]);
    return sample;
}

}  // namespace shipped
