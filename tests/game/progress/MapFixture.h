#pragma once
// A world with the boot scenes and a small island map, "Island":
//   0 IslandTwo (opened by 1-C)   1 7-Apogee (opened by 1-C)
//   2 1-Door Mat (always open)    3 1-B (1-Door Mat)   4 1-C (1-Door Mat)
//   5 1-D (1-B or 1-C)            6 1-E (1-D)
// and "IslandTwo" with "Island" and "8-Elbow Room". Puzzle scenes are
// stand-ins (a camera and its fader); "1-E" has none. Presses go through the real input
// path: a finger at the button's place on the screen.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Transform.h"
#include "game/registry/BootScenes.h"
#include "game/content/IslandBuilder.h"
#include "game/content/IslandFile.h"
#include "game/progress/ButtonLevel.h"
#include "game/progress/SaveData.h"
#include "game/progress/Unlocker.h"
#include "game/scenes/Menu.h"
#include "tests/game/scenes/BootFixture.h"

class MapFixture : public BootFixture {
protected:
    static constexpr const char* kIsland = R"({
      "name": "Island",
      "camera": {"start": [0, 0], "fieldOfView": 150},
      "buttons": [
        {"name": "IslandTwo", "levelName": "SECOND ISLAND", "unlockLevels": ["1-C"], "at": [200, 0]},
        {"name": "7-Apogee", "levelName": "APOGEE", "unlockLevels": ["1-C"], "at": [0, 200], "difficulty": "expert"},
        {"name": "1-Door Mat", "levelName": "DOOR MAT", "unlockLevels": [], "at": [-120, 40], "difficulty": "easy"},
        {"name": "1-B", "levelName": "B", "unlockLevels": ["1-Door Mat"], "at": [-80, 40], "difficulty": "easy"},
        {"name": "1-C", "levelName": "C", "unlockLevels": ["1-Door Mat"], "at": [-40, 40], "difficulty": "medium"},
        {"name": "1-D", "levelName": "D", "unlockLevels": ["1-B", "1-C"], "at": [0, 40], "difficulty": "hard"},
        {"name": "1-E", "levelName": "E", "unlockLevels": ["1-D"], "at": [40, 40], "difficulty": "expert"}
      ],
      "areas": {"area1": ["1-Door Mat", "1-B"], "area2": ["1-C", "1-D"]}
    })";
    static constexpr const char* kIslandTwo = R"({
      "name": "IslandTwo",
      "camera": {"start": [0, 0]},
      "buttons": [
        {"name": "Island", "levelName": "MAIN ISLAND", "unlockLevels": [], "at": [-100, 0]},
        {"name": "8-Last", "levelName": "LAST", "unlockLevels": ["8-Elbow Room"], "at": [0, 100]},
        {"name": "8-Elbow Room", "levelName": "ELBOW ROOM", "unlockLevels": [], "at": [60, 20], "difficulty": "easy"}
      ],
      "areas": {"area7": ["8-Elbow Room", "8-Last"]}
    })";

    void SetUp() override {
        BootFixture::SetUp();
        std::vector<IslandFile::Data> maps;
        for (const char* text : {kIsland, kIslandTwo}) {
            IslandFile::Result island = IslandFile::Parse(text, "fixture.json");
            ASSERT_TRUE(island.ok()) << island.error;
            maps.push_back(std::move(*island.data));
        }
        IslandBuilder::Register(std::move(maps));
        for (const char* puzzle : {"1-Door Mat", "1-B", "1-C", "1-D", "7-Apogee", "8-Elbow Room"})
            engine::Scenes::Register(puzzle, &BootScenes::BuildStandIn);
    }

    // Loads the island past its title screen and runs its first frame.
    static void Open(const std::string& island = "Island") {
        Menu::seenIt = true;
        world().LoadSceneNow(island);
        Frame();
    }
    static void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) Frame();
    }

    static ButtonLevel* Button(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<ButtonLevel>() : nullptr;
    }
    static engine::Vec2 ScreenPoint(const std::string& name) { return Button(name)->ScreenPoint(); }
    // A tap: down this frame, up the next.
    static void Press(const std::string& name) {
        const engine::Vec2 at = ScreenPoint(name);
        engine::Input::feed().BeginTouch(1, at);
        Frame();
        engine::Input::feed().EndTouch(1, at);
        Frame();
    }
    static std::vector<std::string> OpenButtons() {
        std::vector<std::string> out;
        engine::GameObject* parent = engine::GameObject::Find(IslandBuilder::kButtonsParent);
        for (engine::Transform* child : parent->transform().children())
            if (child->gameObject().GetComponent<ButtonLevel>()->unlocked) out.push_back(child->gameObject().name);
        return out;
    }
    static engine::Vec3 CameraAt() { return engine::Camera::main()->transform().position(); }
    static void Solve(std::initializer_list<const char*> names) {
        for (const char* n : names) SaveData::SolvedPuzzle(n);
    }
};
