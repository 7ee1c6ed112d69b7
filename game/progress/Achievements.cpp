#include "game/progress/Achievements.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/WorldReset.h"
#include "engine/services/GameServices.h"
#include "game/progress/SaveData.h"

SLUICE_WORLD_STATIC(Achievements::completedIndexes);

namespace {

bool Solved(const std::string& name) {
    const auto& done = SaveData::completedPuzzles;
    return std::find(done.begin(), done.end(), name) != done.end();
}

bool Met(const Achievements::Levels& levels) { return !levels.empty() && Achievements::AreaClear(levels); }
}  // namespace

void Achievements::Start() {
    allAchievements.clear();
    for (int i = 0; i < kAchievementCount; ++i) allAchievements.push_back(static_cast<AchievementNames>(i));
}

bool Achievements::AreaClear(const Levels& area) { return std::all_of(area.begin(), area.end(), Solved); }

bool Achievements::RuleMet(int index) const {
    switch (index) {
        case 0: return Met(area1);
        case 1: return Met(area2);
        case 2: return Met(area3);
        case 3: return Met(area4);
        case 4: return Met(area5);
        case 5: return Met(area6);
        case 6: return Solved(kLastPuzzle);
        case 7: return Met(easyLevels);
        case 8: return Met(mediumLevels);
        case 9: return Met(hardLevels);
        case 10: return Met(expertLevels);
        case 11: return Met(area7);
        default: return false;
    }
}

void Achievements::CheckAreas() {
    if (allAchievements.empty()) return;
    for (achIndex = 0; achIndex < kAchievementCount && achIndex < static_cast<int>(allAchievements.size()); ++achIndex) {
        if (std::find(completedIndexes.begin(), completedIndexes.end(), achIndex) != completedIndexes.end()) continue;
        if (RuleMet(achIndex)) UnlockAchievement(allAchievements[static_cast<std::size_t>(achIndex)], achIndex);
    }
}

void Achievements::UnlockAchievement(AchievementNames achievementName, int i) {
    completedIndexes.push_back(i);
    engine::GameServices::Client().ReportAchievement(std::string(AchievementName(achievementName)), 100.0, nullptr);
    engine::Log::Info("unlocked achievement #" + std::to_string(i));
}
