#pragma once
// The game's achievements; the game-services client is sent their names.
#include <array>
#include <cstdint>
#include <string_view>

enum class AchievementNames : std::int32_t {
    NovicePlumber = 0,
    SpinningElbow = 1,
    ThirdDimension = 2,
    PressurePlates = 3,
    PitfallPivot = 4,
    MagneticSwivel = 5,
    MasterPipeLayer = 6,
    Easy = 7,
    Medium = 8,
    Hard = 9,
    Expert = 10,
    FloatYourBoat = 11,
};

inline constexpr int kAchievementCount = 12;

inline constexpr std::string_view AchievementName(AchievementNames a) {
    constexpr std::array<std::string_view, kAchievementCount> names = {
        "NovicePlumber", "SpinningElbow", "ThirdDimension", "PressurePlates", "PitfallPivot", "MagneticSwivel",
        "MasterPipeLayer", "Easy", "Medium", "Hard", "Expert", "FloatYourBoat",
    };
    const auto i = static_cast<std::size_t>(a);
    return i < names.size() ? names[i] : std::string_view();
}
