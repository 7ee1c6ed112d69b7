#pragma once
// The per-level controller on "GameHud": collects the level's pieces and
// waters, walks the player in, re-traces the water, decides after every step
// whether the puzzle is solved (every end pipe wet), opens and closes the exit
// and runs the win sequence that leads to "Complete".
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UIEvent.h"
#include "game/board/LevelState.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioSource;
class Material;
}  // namespace engine

class ExitLevel;
class WaterController;

namespace Sokoban {

class CubeController;
class PlayerController;

class GameHud : public engine::Component {
public:
    // One piece dropping one level in a gravity pass of the falling sequence.
    class Faller {
    public:
        engine::Ref<engine::GameObject> GO;
        engine::Vec3 startPosition;
        engine::Vec3 endPosition;
    };

    // The undo cursor; 0 after the walk-in.
    std::int32_t undoPositionIndex = 0;
    std::vector<engine::Ref<CubeController>> cubes;
    engine::Ref<PlayerController> player;
    // Set only while an undo step is applied.
    bool freeze = false;
    std::vector<engine::Ref<engine::AudioSource>> successHums;
    engine::Ref<engine::GameObject> levelPipes;
    std::vector<engine::Ref<WaterController>> waters;
    std::vector<engine::Ref<WaterController>> endPipes;
    std::int32_t endCount = 0;

    std::shared_ptr<engine::AudioClip> canSound;
    std::shared_ptr<engine::AudioClip> restartSound;
    std::shared_ptr<engine::AudioClip> pushSound;
    std::shared_ptr<engine::AudioClip> rotateUpSound;
    std::shared_ptr<engine::AudioClip> rotateDownSound;
    std::shared_ptr<engine::AudioClip> rotateSound;
    std::shared_ptr<engine::AudioClip> hitMetalSound;
    std::shared_ptr<engine::AudioClip> hitHedgeSound;
    std::shared_ptr<engine::AudioClip> selectSound;
    std::shared_ptr<engine::AudioClip> endSong;
    engine::Ref<engine::AudioSource> countUpSound;
    engine::Ref<engine::AudioSource> movePipeSource;
    engine::Ref<engine::AudioSource> rotateSource;
    engine::Ref<engine::AudioSource> hitMetalSource;
    // This object's own source, fetched on first use.
    engine::Ref<engine::AudioSource> audioSource;
    // The world's mixer when not set.
    engine::AudioMixer* masterMixer = nullptr;

    bool canUndo = true;
    bool isUndoing = false;
    bool holdingUndo = false;
    // A switch turn or a refusal animation is playing; input and bookkeeping wait.
    bool isAnimating = false;
    bool pipesAreFalling = false;
    std::shared_ptr<engine::Material> pipeMaterial;
    std::shared_ptr<engine::Material> magnetMaterial;
    // Template of the burst shown over each water on a win.
    engine::Ref<engine::GameObject> successBurstParticles;
    engine::Ref<engine::GameObject> gridPath;
    bool endSongStarted = false;
    bool inFinalLevel = false;
    engine::Ref<ExitLevel> exitLevel;

    // What a win means beyond the board is for others to say: the board's
    // assembly wires the map's records to these. `solved` comes when a step
    // solves the board and opens the exit (with the steps of the line since
    // the start), `won` when the player walks out through it, and `leaving`
    // once the screen is black, just before "Complete" is loaded.
    engine::UIEvent<int> solved;
    engine::UIEvent<> won;
    engine::UIEvent<> leaving;

    // The level's gates and the switch's word to the touch navigation.
    LevelState level;
    // The running scene's level state, or null outside a level.
    static LevelState* CurrentLevel();
    // `hud`'s level state, or a fresh level's where there is no controller.
    static const LevelState& LevelOf(const GameHud* hud);

    // Level start.
    void Start() override;

    void TrackCubes();
    void TurnAllOff();
    void TraceWater();
    engine::Sequence TraceAfterOneFrame();
    void DidIWin();
    engine::Sequence WinLevel();
    engine::Sequence WalkIn();
    engine::Sequence WalkOut();

    void ExitToMainMenu();
    void PlaySound(float pitchMin, float pitchMax, const std::shared_ptr<engine::AudioClip>& sound, float volume);
    void PlaySoundTwo(float pitchMin, float pitchMax, const std::shared_ptr<engine::AudioClip>& sound,
                      float volume);
    void SelectSound();
    void PlayPitchup(float pitch);

    // Undo and restart, as the level's buttons ask for them.
    void UIUndo();
    void UIUndoUp();
    void UIRestart();
    // Steps forward again through undone steps; a new step drops them.
    bool CanRedo() const;
    void UIRedo();
    // Steps of the history line since the board last showed its start (a
    // restart, or the walk-in).
    int StepsFromStart() const;
    // Shows history entry cursor + offset on every object and moves the cursor there.
    void UndoRedo(std::int32_t offset);
    // Held undo: one more step every 0.075 s after the first 0.5 s.
    engine::Sequence UndoRepeat();
    // Every piece drops `difference` history entries from `index` on.
    void DeleteAltHistory(std::int32_t index, std::int32_t difference);
    // Removes the drawn path and footprints of the touch navigation.
    void ClearPath();

    // After every step: pieces over holes drop into them, unsupported raised
    // pieces come down level by level, then the water is traced again.
    engine::Sequence MakePipesFall();
    // The current gravity pass.
    std::vector<Faller> fallers;

private:
    // MakePipesFall's steps.
    void FindFallers();
    bool IsFaller(const engine::GameObject* go) const;
    bool Unheld(const CubeController& piece, const std::vector<engine::GameObject*>& linked) const;
    void SettleFallenPieces();
    // Magnet links of every magnetic piece; all cleared before any is checked.
    void RebuildMagnets();
    // Every piece runs its hole test side by side; waits for all of them.
    engine::Sequence DropIntoHoles();
    // Makes the pieces near what moved, came or went since the last look
    // forget what they knew of themselves (CubeController::known); the rest
    // are as they were, so a step costs what it moved.
    void ForgetWhatMoved();
    std::uint64_t seenPhysics_ = 0;
    std::uint64_t gravityPasses_ = 0;
    std::uint64_t seenRoster_ = 0;

    // The level's pieces and waters have been collected; the win test waits for it.
    bool collected_ = false;
};

}  // namespace Sokoban
