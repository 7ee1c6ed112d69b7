#pragma once
// Twelve achievements for finishing groups of levels, on the island's
// "Achievements" object. The unlock sequence asks for a check whenever the
// island loads after a level; each rule met is reported once per run to the
// game-services client. Nothing about achievements is saved by the game.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/progress/AchievementNames.h"

class Achievements : public engine::Component {
public:
    static constexpr const char* kObjectName = "Achievements";
    static constexpr const char* kLastPuzzle = "7-Apogee";

    using Levels = std::vector<engine::Ref<engine::GameObject>>;

    // Filled on the first frame: entry i holds value i.
    std::vector<AchievementNames> allAchievements;
    // The levels (map buttons, named as their scenes) of each group.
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
