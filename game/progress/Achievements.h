#pragma once
// Twelve achievements for finishing groups of levels, on the island's
// "Achievements" object. The unlock sequence asks for a check whenever the
// island loads after a level; each rule met is reported once per run to the
// game-services client. Nothing about achievements is saved by the game.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/progress/AchievementNames.h"

class Achievements : public engine::Component {
public:
    static constexpr const char* kObjectName = "Achievements";
    static constexpr const char* kLastPuzzle = "7-Apogee";

    // Puzzles by scene name. Names rather than the map's buttons: a group
    // may span both maps, and either map's check must be able to report it.
    using Levels = std::vector<std::string>;

    // Filled on the first frame: entry i holds value i.
    std::vector<AchievementNames> allAchievements;
    // The levels of each group.
    Levels area1, area2, area3, area4, area5, area6, area7;
    Levels easyLevels, mediumLevels, hardLevels, expertLevels;
    int achIndex = 0;

    // The rules already reported in this run.
    static thread_local std::vector<int> completedIndexes;

    void Start() override;

    void CheckAreas();
    // Every level of `area` is solved (true for none).
    static bool AreaClear(const Levels& area);
    void UnlockAchievement(AchievementNames achievementName, int i);

private:
    bool RuleMet(int index) const;
};
