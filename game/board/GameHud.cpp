#include "game/board/GameHud.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Random.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/board/ExitLevel.h"
#include "game/board/PlayerController.h"
#include "game/board/STilePosition.h"
#include "game/board/SuccessSound.h"
#include "game/board/WaterController.h"
#include "game/navigation/AStarPath.h"
#include "game/pieces/CubeController.h"
#include "game/progress/Unlocker.h"
#include "game/scenes/Fading.h"
#include "game/scenes/Music.h"

namespace Sokoban {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {

// The walk-in starts this many cells behind the exit and takes one more step
// than that, so the player ends one cell inside the board.
constexpr int kWalkInDistance = 5;
constexpr int kWalkInSteps = 6;
constexpr float kFacingThreshold = 0.25f;
// No piece deeper than this has dropped into a hole.
constexpr float kDroppedDepth = 0.5f;

bool ExitClosed(const ExitLevel& exit) {
    const GameObject* wall = exit.tempWall.get();
    return wall && wall->activeSelf();
}

bool ExitOpen(const ExitLevel& exit) {
    const GameObject* wall = exit.tempWall.get();
    return wall && !wall->activeSelf();
}

void PlayOn(engine::AudioSource* source, float pitchMin, float pitchMax,
            const std::shared_ptr<engine::AudioClip>& sound, float volume) {
    if (!source) return;
    source->SetVolume(volume);
    source->SetPitch(engine::Random::Range(pitchMin, pitchMax));
    source->clip = sound;
    source->Play();
}

}  // namespace

void GameHud::Start() {
    if (GameObject* pipes = levelPipes.get()) {
        for (CubeController* piece : pipes->GetComponentsInChildren<CubeController>()) cubes.emplace_back(piece);
        for (WaterController* water : pipes->GetComponentsInChildren<WaterController>()) waters.emplace_back(water);
    }
    for (const auto& ref : waters) {
        WaterController* water = ref.get();
        if (!water) continue;
        // Every water's magnet links are first built here once magnetic pieces exist.
        for (Transform* child : water->transform().children())
            if (child->gameObject().CompareTag("SuccessHum"))
                if (auto* hum = child->gameObject().GetComponent<engine::AudioSource>()) successHums.emplace_back(hum);
        if (water->gameObject().CompareTag("PipeEnd")) endPipes.emplace_back(water);
    }
    endCount = static_cast<std::int32_t>(endPipes.size());
    collected_ = true;

    if (!exitLevel)
        if (GameObject* exit = GameObject::Find("Exit")) exitLevel = exit->GetComponent<ExitLevel>();

    StartSequence(TraceAfterOneFrame());
    isAnimating = false;
    StartSequence(WalkIn());
}

void GameHud::TrackCubes() {
    // Magnet links of the magnetic pieces are rebuilt here (all cleared before
    // any is checked), and every piece then records its history entry, once
    // magnets and piece histories exist.
}

void GameHud::TurnAllOff() {
    for (const auto& ref : waters) {
        WaterController* water = ref.get();
        if (!water || water->isStart) continue;
        water->isFlowing = false;
        water->WaterOff();
    }
}

void GameHud::TraceWater() {
    for (const auto& ref : waters)
        if (WaterController* water = ref.get(); water && water->isStart) water->StartWater();
}

engine::Sequence GameHud::TraceAfterOneFrame() {
    co_await engine::EndOfFrame();
    TurnAllOff();
    TraceWater();
}

void GameHud::DidIWin() {
    if (!collected_ || freeze) return;

    std::int32_t wet = 0;
    for (const auto& ref : endPipes)
        if (WaterController* end = ref.get(); end && end->isFlowing) ++wet;

    if (inFinalLevel && !endSongStarted) {
        bool noneDropped = true;
        for (const auto& ref : cubes)
            if (CubeController* piece = ref.get(); piece && piece->transform().position().z > kDroppedDepth)
                noneDropped = false;
        if (noneDropped) {
            endSongStarted = true;
            Music::song = endSong;
            Music::isTransitioning = true;
        }
    }

    PlayerController* p = player.get();
    ExitLevel* exit = exitLevel.get();
    if (wet == endCount) {
        for (const auto& ref : successHums)
            if (engine::AudioSource* hum = ref.get(); hum && !hum->isPlaying()) hum->Play();
        if (p) p->youDidIt = true;
        if (exit && ExitClosed(*exit)) {
            exit->UnlockIt();
            // The touch navigation walks the player out from here once it exists.
        }
    } else {
        for (const auto& ref : successHums)
            if (engine::AudioSource* hum = ref.get(); hum && hum->isPlaying()) hum->Stop();
        if (p) p->youDidIt = false;
        if (exit && ExitOpen(*exit)) exit->LockIt();
    }
}

engine::Sequence GameHud::WinLevel() {
    AStarPath::solvedPuzzle = true;
    while (player && player->isMoving) co_await engine::NextFrame();

    if (PlayerController* p = player.get()) p->FadeWalkSound();
    StartSequence(WalkOut());
    SuccessSound::PlaySolvedSound();

    float pitch = 0.3f;
    const auto list = waters;
    for (const auto& ref : list) {
        WaterController* water = ref.get();
        if (water) {
            if (GameObject* burstTemplate = successBurstParticles.get()) {
                GameObject* burst = GameObject::Instantiate(*burstTemplate);
                burst->transform().SetPosition(water->transform().position());
                burst->transform().SetRotation(engine::Quat::identity());
                // Templates are kept hidden in the scene.
                burst->SetActive(true);
            }
        }
        if (engine::AudioSource* countUp = countUpSound.get()) {
            countUp->SetPitch(pitch);
            countUp->Play();
        }
        pitch += 0.1f;
        co_await engine::Seconds(0.1);
    }

    co_await engine::Seconds(1.0);

    if (GameObject* camera = GameObject::Find("Main Camera"))
        if (auto* fader = camera->GetComponent<Fading>()) fader->BeginFade(1.0f);
    while (Fading::isFading) co_await engine::NextFrame();

    Unlocker::newlyUnlockedLevel = engine::Scenes::ActiveName();
    engine::Scenes::Load("Complete");
}

engine::Sequence GameHud::WalkIn() {
    AStarPath::isEntering = true;
    if (PlayerController* p = player.get()) p->canMove = false;
    co_await engine::EndOfFrame();

    PlayerController* p = player.get();
    ExitLevel* exit = exitLevel.get();
    if (p && exit) {
        // Snapped to the grid: a turned exit gives the axis with rounding noise,
        // and a noisy sideways step would read as a vertical one.
        const Vec3 turned = exit->transform().rotation() * Vec3::up();
        const Vec3 dir(engine::Mathf::RoundHalfEven(turned.x), engine::Mathf::RoundHalfEven(turned.y),
                       engine::Mathf::RoundHalfEven(turned.z));
        p->transform().SetPosition(exit->transform().position() - dir * static_cast<float>(kWalkInDistance));
        p->input = Vec2(dir.x, dir.y);

        for (int step = 0; step < kWalkInSteps; ++step) {
            if (!player) break;
            player->StartSequence(player->move());
            while (player && player->isMoving) co_await engine::NextFrame();
            if (!player) break;
            player->FaceDir(dir.y < -kFacingThreshold, dir.y > kFacingThreshold, dir.x > 0);
            undoPositionIndex = 0;
        }
        if (PlayerController* walked = player.get())
            walked->FaceDir(dir.y < -kFacingThreshold, dir.y > kFacingThreshold, dir.x > 0);
    }
    undoPositionIndex = 0;

    // The level's history starts here, not where the scene put things.
    for (const auto& ref : cubes) {
        CubeController* piece = ref.get();
        if (!piece) continue;
        Transform& t = piece->transform();
        piece->undoPositions.clear();
        piece->undoRotations.clear();
        piece->initialPosition = t.localPosition();
        piece->initialRotation = t.localEulerAngles();
        piece->undoPositions.push_back(piece->initialPosition);
        piece->undoRotations.push_back(piece->initialRotation);
        for (const auto& cellRef : piece->sTiles) {
            STilePosition* cell = cellRef.get();
            if (!cell) continue;
            cell->undoPositions.clear();
            cell->initialPosition = cell->transform().localPosition();
            cell->undoPositions.push_back(cell->initialPosition);
        }
    }
    if (PlayerController* walked = player.get()) {
        walked->undoPositions.clear();
        walked->undoDirections.clear();
        walked->initialPosition = walked->transform().position();
        walked->undoPositions.push_back(walked->initialPosition);
        walked->undoDirections.emplace_back("down");
        walked->canMove = true;
    }
    AStarPath::isEntering = false;
}

engine::Sequence GameHud::WalkOut() {
    // Runs until the scene goes.
    while (true) {
        if (PlayerController* p = player.get(); p && !p->isMoving) p->StartSequence(p->move());
        co_await engine::NextFrame();
    }
}

void GameHud::ExitToMainMenu() {
    engine::Time::SetTimeScale(1.0f);
    engine::AudioMixer* mixer = masterMixer;
    if (!mixer) mixer = &engine::World::Current().Get<engine::AudioSystem>().mixer();
    mixer->SetFloat("VolumeMaster", 0.0f);
    engine::Scenes::Load("menu-letterbox");
}

void GameHud::PlaySound(float pitchMin, float pitchMax, const std::shared_ptr<engine::AudioClip>& sound,
                        float volume) {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    PlayOn(audioSource.get(), pitchMin, pitchMax, sound, volume);
}

void GameHud::PlaySoundTwo(float pitchMin, float pitchMax, const std::shared_ptr<engine::AudioClip>& sound,
                           float volume) {
    PlayOn(rotateSource.get(), pitchMin, pitchMax, sound, volume);
}

void GameHud::SelectSound() { PlaySound(1.0f, 1.0f, selectSound, 0.45f); }

void GameHud::PlayPitchup(float pitch) { PlaySound(pitch, pitch, restartSound, 0.45f); }

}  // namespace Sokoban
