#pragma once
// Reads an island map file (content/islands/*.json; docs/ISLANDS.md): the
// map's buttons in child order with their difficulty marks, the achievement
// areas by button name and the map camera's settings. A file is taken whole or refused with one
// message naming the file and the problem.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vec2.h"
#include "game/content/IslandStory.h"

class IslandFile {
public:
    IslandFile() = delete;

    static constexpr int kAreaCount = 7;
    // The buttons' difficulty marks, in the order of the achievements named after them.
    static constexpr std::array<const char*, 4> kDifficulties = {"easy", "medium", "hard", "expert"};

    struct Button {
        std::string name;       // the scene it loads, and its object's name
        std::string levelName;  // shown when selected
        std::vector<std::string> unlockLevels;  // any one solved opens it; none: always open
        engine::Vec2 at;        // on the map, world units
        int difficulty = -1;    // index into kDifficulties; -1 for none (island buttons)
    };

    // The map camera; every field has the map defaults unless the file says otherwise.
    struct Camera {
        engine::Vec2 start{0, 0};
        float distance = 40;  // from the map plane
        float fieldOfView = 150;
        float speed = 0.35f;
        float perspectiveZoomSpeed = 0.07f;
        float maxZoomOut = 165;
        float limitTop = 355, limitBottom = 0, limitLeft = -395, limitRight = 255;
        float swipeThreshold = 20;
    };

    struct Data {
        std::string name;
        Camera camera;
        std::vector<Button> buttons;  // child order: 0 the other island, 1 never a next choice
        std::array<std::vector<std::string>, kAreaCount> areas;  // area1 .. area7
        IslandStory story;  // citizens, conversations, ambience

        const Button* Find(std::string_view buttonName) const;
    };

    struct Result {
        std::optional<Data> data;
        std::string error;  // set exactly when data is empty
        bool ok() const { return data.has_value(); }
    };

    static Result Load(const std::string& path);
    static Result Parse(std::string_view text, std::string_view nameForMessages);
};
