#pragma once
// One button on an island map. Its object's name is the scene it loads (a
// puzzle, or the other island). It is locked, open or solved by the save
// data and its unlock rule; the first press selects it and glides the map
// camera there, a second press on the selected button fades out and loads
// its scene. Buttons wobble gently while idle.
//
// Object layout (the island builder makes it): child "Circle" shows the
// state's icon, child 1 carries the difficulty picture of the loading panel,
// child "Image" is shown only while the button is open. An engine::Button on
// the object makes it pressable; a collider lets the map camera's physics
// raycaster reach it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class Menu;

class ButtonLevel : public engine::Component {
public:
    static constexpr const char* kFirstPuzzle = "1-Door Mat";
    // Preselected once the 50 puzzles of the first island are solved.
    static constexpr const char* kSecondIslandStart = "8-Elbow Room";
    static constexpr const char* kMainIslandName = "MAIN ISLAND";
    static constexpr const char* kSecondIslandName = "SECOND ISLAND";
    // From this many solved puzzles on every button is open.
    static constexpr std::size_t kAllOpenCount = 49;
    static constexpr float kSelectedScale = 1.5f;
    // The map camera's narrowest view, which a selection eases towards.
    static constexpr float kNarrowestView = 140.0f;

    engine::Transform* _transform = nullptr;
    engine::Ref<engine::GameObject> cam;
    engine::Ref<engine::Text> levelText;
    std::string levelName;
    int noise = 0;
    static thread_local engine::Ref<ButtonLevel> selectedButton;
    std::shared_ptr<engine::Sprite> completedIcon, lockedIcon, unlockedIcon;
    std::vector<std::string> unlockLevels;
    engine::Ref<Menu> menuScript;
    bool completed = false;
    bool unlocked = true;

    void Awake() override;
    void Update() override;

    bool IsUnlocked();
    // The unlock rule on its own: open when it names no puzzle, when one it
    // names is solved, or once kAllOpenCount puzzles are solved.
    template <class IsSolved>
    static bool Opens(const std::vector<std::string>& unlockLevels, std::size_t solvedCount, IsSolved&& isSolved) {
        if (unlockLevels.empty() || solvedCount >= kAllOpenCount) return true;
        for (const std::string& name : unlockLevels)
            if (isSolved(name)) return true;
        return false;
    }
    void LockIt();
    void UnlockIt();
    void CompleteIt();
    // The press handler.
    void MoveCamToButton();
    engine::Sequence SelectPuzzle();
    engine::Sequence LoadPuzzle();

    // Drops the selection (a pan, the deselect control): the selected button
    // goes back to its normal size.
    static void Deselect();
    // Where a press lands on it: its centre on the screen, in pixels from
    // the bottom-left (for scripted presses and the browser's hooks).
    engine::Vec2 ScreenPoint() const;
    // "locked", "unlocked" or "completed", as the map shows it.
    const char* StateName() const { return completed ? "completed" : unlocked ? "unlocked" : "locked"; }
    // The pressable control on this object.
    engine::Button* button() const;
    // The object of child "Circle"'s icon, whose look tells the state.
    const std::shared_ptr<engine::Sprite>& currentIcon() const;

private:
    void Select();
    void DrawOnTop();
    void ShowIcon(const std::shared_ptr<engine::Sprite>& icon);
    void CentreCamera();
    // Stores the button as the last puzzle played (an island as the other one).
    void RecordAsLastPlayed() const;
    Menu* menu();
};
