#include "game/board/GameHud.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Random.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/board/Board.h"
#include "game/board/ExitLevel.h"
#include "game/board/PlayerController.h"
#include "game/board/STilePosition.h"
#include "game/board/SuccessSound.h"
#include "game/board/WaterController.h"
#include "game/navigation/AStarPath.h"
#include "game/pieces/CubeController.h"
#include "game/stage/Fading.h"
#include "game/stage/Music.h"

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

bool ExitClosed(const ExitLevel& exit) {
    const GameObject* wall = exit.tempWall.get();
    return wall && wall->activeSelf();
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
        // Only magnetic pieces cling. An ordinary piece's links would never be
        // rebuilt, so a list filled now would drag a magnet it has long left.
        water->MagnetClear();
        if (water->isMagnetic) water->MagnetCheck();
        for (Transform* child : water->transform().children())
            if (child->gameObject().CompareTag(Tag::SuccessHum))
                if (auto* hum = child->gameObject().GetComponent<engine::AudioSource>()) successHums.emplace_back(hum);
        if (water->gameObject().CompareTag(Tag::PipeEnd)) endPipes.emplace_back(water);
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
    RebuildMagnets();
    const auto pieces = cubes;
    for (const auto& ref : pieces)
        if (CubeController* piece = ref.get()) {
            // With nothing to wait for, the sequence would record at once.
            if (piece->MustWaitToRecord())
                piece->StartSequence(piece->addToUndoStack());
            else
                piece->RecordStep();
        }
}

void GameHud::RebuildMagnets() {
    for (const auto& ref : waters)
        if (WaterController* water = ref.get(); water && water->isMagnetic) water->MagnetClear();
    for (const auto& ref : waters)
        if (WaterController* water = ref.get(); water && water->isMagnetic) water->MagnetCheck();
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

LevelState* GameHud::CurrentLevel() {
    GameHud* hud = engine::World::Current().FindObjectOfType<GameHud>();
    return hud ? &hud->level : nullptr;
}

const LevelState& GameHud::LevelOf(const GameHud* hud) {
    static const LevelState fresh;
    return hud ? hud->level : fresh;
}

void GameHud::DidIWin() {
    if (!collected_ || freeze) return;

    std::int32_t wet = 0;
    for (const auto& ref : endPipes)
        if (WaterController* end = ref.get(); end && end->isFlowing) ++wet;

    if (inFinalLevel && !endSongStarted) {
        bool noneDropped = true;
        for (const auto& ref : cubes)
            if (CubeController* piece = ref.get(); piece && piece->transform().position().z > kDropped)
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
        if (exit && ExitClosed(*exit) && !level.isEntering) solved.Invoke(StepsFromStart());
        // A board solved as it is entered opens once the walk-in is over:
        // the way out is the way in, and the walk-in keeps the player until then.
        if (exit && ExitClosed(*exit) && !level.isEntering) {
            exit->UnlockIt();
            if (!gridPath) gridPath = GameObject::Find("GridPath");
            if (GameObject* path = gridPath.get())
                if (auto* walker = path->GetComponent<AStarPath>()) walker->ExitIt();
        }
    } else {
        for (const auto& ref : successHums)
            if (engine::AudioSource* hum = ref.get(); hum && hum->isPlaying()) hum->Stop();
        if (p) p->youDidIt = false;
        if (exit && exit->IsOpen()) exit->LockIt();
    }
}

engine::Sequence GameHud::WinLevel() {
    level.solvedPuzzle = true;
    won.Invoke();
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

    leaving.Invoke();
    engine::Scenes::Load("Complete");
}

engine::Sequence GameHud::WalkIn() {
    level.isEntering = true;
    if (PlayerController* p = player.get()) p->canMove = false;
    co_await engine::EndOfFrame();

    PlayerController* p = player.get();
    ExitLevel* exit = exitLevel.get();
    // Every piece has collected its openings by now, whatever order the
    // pieces started in, so the magnets are linked before anyone can push.
    RebuildMagnets();

    if (p && exit) {
        // Snapped to the grid: a turned exit gives the axis with rounding noise,
        // and a noisy sideways step would read as a vertical one.
        const Vec3 turned = exit->transform().rotation() * Vec3::up();
        const Vec3 dir(engine::Mathf::RoundHalfEven(turned.x), engine::Mathf::RoundHalfEven(turned.y),
                       engine::Mathf::RoundHalfEven(turned.z));
        p->transform().SetPosition(exit->transform().position() - dir * static_cast<float>(kWalkInDistance));
        p->input = Vec2(dir.x, dir.y);
        const PlayerController::StepTicket ticket = p->TakeSteps(PlayerController::StepOwner::WalkIn);

        for (int step = 0; step < kWalkInSteps; ++step) {
            if (!player || !player->StartStep(ticket, Vec2(dir.x, dir.y))) break;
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
        walked->ReleaseSteps();
    }
    level.isEntering = false;
    // Held back while the player walked in.
    DidIWin();
}

engine::Sequence GameHud::WalkOut() {
    PlayerController* walker = player.get();
    const PlayerController::StepTicket ticket =
        walker ? walker->TakeSteps(PlayerController::StepOwner::ExitWalk) : 0;
    // Runs until the scene goes.
    while (true) {
        if (PlayerController* p = player.get(); p && !p->isMoving) p->StartStep(ticket, p->input);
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

// ---- undo and restart -----------------------------------------------------

void GameHud::UIUndo() {
    if (undoPositionIndex <= 0) return;
    if (PlayerController* p = player.get(); p && p->isMoving) return;
    // A walk planned on the board before the undo has no business on the one after.
    if (PlayerController* p = player.get()) p->ReleaseSteps();
    UndoRedo(-1);
    ClearPath();
    level.isProcessing = false;
    if (!isUndoing) StartSequence(UndoRepeat());
}

void GameHud::UIUndoUp() { holdingUndo = false; }

int GameHud::StepsFromStart() const {
    const PlayerController* p = player.get();
    if (!p || undoPositionIndex <= 0) return 0;
    auto atStart = [&](std::size_t i) {
        if (i >= p->undoPositions.size() || !(p->undoPositions[i] == p->undoPositions[0])) return false;
        for (const auto& ref : cubes) {
            const CubeController* piece = ref.get();
            if (!piece) continue;
            if (i >= piece->undoPositions.size() || i >= piece->undoRotations.size()) return false;
            if (!(piece->undoPositions[i] == piece->undoPositions[0])) return false;
            if (!(engine::Quat::Euler(piece->undoRotations[i]) == engine::Quat::Euler(piece->undoRotations[0])))
                return false;
        }
        return true;
    };
    auto i = static_cast<std::size_t>(undoPositionIndex);
    while (i > 0 && !atStart(i)) --i;
    return undoPositionIndex - static_cast<int>(i);
}

bool GameHud::CanRedo() const {
    const PlayerController* p = player.get();
    if (!p || undoPositionIndex < 0) return false;
    const auto next = static_cast<std::size_t>(undoPositionIndex) + 1;
    if (next >= p->undoPositions.size()) return false;
    // Every piece must still hold the entry (a piece drops its own with the player's).
    for (const auto& ref : cubes)
        if (const CubeController* piece = ref.get(); piece && piece->undoPositions.size() <= next) return false;
    return true;
}

void GameHud::UIRedo() {
    if (!CanRedo() || holdingUndo) return;
    if (PlayerController* p = player.get(); p && p->isMoving) return;
    UndoRedo(+1);
    ClearPath();
    level.isProcessing = false;
}

void GameHud::UIRestart() {
    PlayerController* p = player.get();
    if (p && p->isMoving) return;
    if (p) p->ReleaseSteps();
    PlaySound(0.5f, 0.5f, canSound, 0.45f);

    // A restart is a new step: the undone future goes first.
    if (p) {
        const std::size_t k = static_cast<std::size_t>(std::max(undoPositionIndex + 1, 0));
        const std::size_t n = p->undoPositions.size();
        if (k < n) {
            p->undoPositions.resize(k);
            if (p->undoDirections.size() > k) p->undoDirections.resize(k);
            DeleteAltHistory(static_cast<std::int32_t>(k), static_cast<std::int32_t>(n - k));
        }
        p->Restart();
    }
    const auto pieces = cubes;
    for (const auto& ref : pieces)
        if (CubeController* piece = ref.get()) piece->Restart();
    RebuildMagnets();
    TurnAllOff();
    TraceWater();
    ClearPath();
    // As after an undo: the board shown is not the one that opened the exit,
    // and the next step's win test decides again.
    if (ExitLevel* exit = exitLevel.get()) exit->LockIt();
}

void GameHud::UndoRedo(std::int32_t offset) {
    const std::int32_t index = undoPositionIndex + offset;
    if (index < 0) return;
    PlayerController* p = player.get();
    freeze = true;
    if (p) p->canMove = false;
    PlaySound(0.9f, 1.0f, canSound, 0.45f);

    const auto pieces = cubes;
    for (const auto& ref : pieces)
        if (CubeController* piece = ref.get()) piece->UndoRedo(index);
    if (p) p->UndoRedo(index);
    RebuildMagnets();
    TurnAllOff();
    TraceWater();
    undoPositionIndex = index;
    // Even a solved board shown again stays closed until the next step's win test.
    if (ExitLevel* exit = exitLevel.get()) exit->LockIt();

    if (p) p->canMove = true;
    freeze = false;
}

engine::Sequence GameHud::UndoRepeat() {
    isUndoing = true;
    holdingUndo = true;
    co_await engine::Seconds(0.5);
    while (true) {
        const PlayerController* p = player.get();
        if (!holdingUndo || !canUndo || (p && p->isMoving) || undoPositionIndex <= 0) break;
        UIUndo();
        co_await engine::Seconds(0.075);
    }
    isUndoing = false;
}

void GameHud::DeleteAltHistory(std::int32_t index, std::int32_t difference) {
    for (const auto& ref : cubes)
        if (CubeController* piece = ref.get()) piece->DeleteAltHistory(index, difference);
}

void GameHud::ClearPath() {
    if (!gridPath) gridPath = GameObject::Find("GridPath");
    GameObject* path = gridPath.get();
    if (!path) return;
    for (Transform* child : path->transform().children()) GameObject::Destroy(&child->gameObject());
}

// ---- falling --------------------------------------------------------------

namespace {

// Gravity drops one level in 1/12 s.
constexpr float kGravitySpeed = 12.0f;
// The gravity test looks for support a little wider than a cell probe.
constexpr float kSupportProbeRadius = 0.25f;

bool SupportTag(const GameObject& go) { return go.CompareTag(Tag::Tile) || IsFixedSolid(go); }

GameObject* ParentObject(const GameObject& go) {
    Transform* parent = go.transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

}  // namespace

void GameHud::ForgetWhatMoved() {
    engine::PhysicsScene& physics = engine::PhysicsScene::Current();
    physics.SyncTransforms();
    thread_local std::vector<engine::Bounds> moved;
    const bool partly = seenRoster_ == physics.rosterVersion() &&
                        (seenPhysics_ == physics.version() || physics.ChangedSince(seenPhysics_, moved));
    if (!partly) {
        for (const auto& ref : cubes)
            if (CubeController* piece = ref.get()) piece->known = {};
    } else if (seenPhysics_ != physics.version()) {
        thread_local std::vector<engine::Collider*> near;
        for (const engine::Bounds& b : moved) {
            // The sphere round the box: a few neighbours more only look again.
            physics.OverlapSphere(b.center, b.extents.magnitude(), engine::LayerMask::kAllLayers, near);
            for (engine::Collider* c : near)
                if (c->gameObject().CompareTag(Tag::Tile))
                    if (GameObject* root = ParentObject(c->gameObject()))
                        if (CubeController* piece = root->GetComponent<CubeController>()) piece->known = {};
        }
    }
    seenPhysics_ = physics.version();
    seenRoster_ = physics.rosterVersion();
}

engine::Sequence GameHud::DropIntoHoles() {
    ForgetWhatMoved();
    const auto pieces = cubes;
    // A piece with no cell over a hole has nothing to drop: its test ends at once.
    for (const auto& ref : pieces)
        if (CubeController* piece = ref.get(); piece && !piece->FinishInHoleAtOnce())
            engine::World::Current().StartSequence(piece->InHole(), &gameObject(), piece);
    for (const auto& ref : pieces)
        while (ref && ref->isFalling) co_await engine::NextFrame();
}

engine::Sequence GameHud::MakePipesFall() {
    pipesAreFalling = true;
    co_await DropIntoHoles();

    if (!isAnimating) {
        for (const auto& ref : cubes)
            if (CubeController* piece = ref.get()) piece->isFalling = true;

        while (true) {
            FindFallers();
            if (fallers.empty()) break;
            float t = 0.0f;
            do {
                t += engine::Time::deltaTime() * kGravitySpeed;
                for (const Faller& f : fallers)
                    if (GameObject* go = f.GO.get())
                        go->transform().SetPosition(Vec3::Lerp(f.startPosition, f.endPosition, t));
                co_await engine::NextFrame();
            } while (t < 1.0f);
        }
        fallers.clear();
        SettleFallenPieces();
    }

    co_await DropIntoHoles();
    TurnAllOff();
    TraceWater();
    pipesAreFalling = false;
}

// Every piece (with its magnetic partners) that nothing holds up falls one
// level this round; judged deepest first, so what a piece rests on has fallen
// before it is judged.
void GameHud::FindFallers() {
    ForgetWhatMoved();
    fallers.clear();
    // A piece is visited once it carries this pass's number.
    const std::uint64_t pass = ++gravityPasses_;
    auto visit = [pass](CubeController* c) {
        const bool first = c->gravityPass != pass;
        c->gravityPass = pass;
        return first;
    };
    // Each depth is read once; a board that is already in order (as after
    // most steps) is left as it is, which is what the stable sort would do.
    thread_local std::vector<std::pair<float, engine::Ref<CubeController>>> byDepth;
    byDepth.clear();
    for (const auto& ref : cubes) byDepth.emplace_back(ref ? ref->RootDepth() : 0.0f, ref);
    auto deeper = [](const auto& a, const auto& b) { return -a.first < -b.first; };
    const bool anyNaN = std::any_of(byDepth.begin(), byDepth.end(), [](const auto& d) { return std::isnan(d.first); });
    if (anyNaN || !std::is_sorted(byDepth.begin(), byDepth.end(), deeper)) {
        std::stable_sort(byDepth.begin(), byDepth.end(), deeper);
        for (std::size_t i = 0; i < cubes.size(); ++i) cubes[i] = byDepth[i].second;
    }
    byDepth.clear();
    for (const auto& ref : cubes) {
        CubeController* c = ref.get();
        if (!c || !visit(c)) continue;
        WaterController* w = c->water.get();
        if (w && w->isMagnetic) w->MagnetCheck();
        std::vector<GameObject*> linked;
        if (w)
            for (const auto& link : w->magnetLinks)
                if (GameObject* g = link.get()) linked.push_back(g);
        for (GameObject* g : linked)
            if (CubeController* gc = g->GetComponent<CubeController>()) visit(gc);
        // Unheld's first test, answered from what the piece knows.
        if (linked.empty() && c->HasUnraisedCell()) continue;
        if (!Unheld(*c, linked)) continue;
        GameObject* root = &c->gameObject();
        const Vec3 from = root->transform().position();
        fallers.push_back({root, from, from + Vec3::forward()});
        for (GameObject* g : linked) {
            const Vec3 gFrom = g->transform().position();
            fallers.push_back({g, gFrom, gFrom + Vec3::forward()});
        }
    }
}

bool GameHud::IsFaller(const GameObject* go) const {
    for (const Faller& f : fallers)
        if (f.GO.get() == go) return true;
    return false;
}

// Whether nothing holds up the piece and its magnetic partners `linked`:
// every cell is raised and rests on nothing but the group itself or pieces
// already falling.
bool GameHud::Unheld(const CubeController& c, const std::vector<GameObject*>& linked) const {
    const GameObject* root = &c.gameObject();
    auto isLinked = [&linked](const GameObject* go) {
        return std::find(linked.begin(), linked.end(), go) != linked.end();
    };
    bool ok = true;
    for (GameObject* g : linked) {
        for (Transform* wc : g->transform().children()) {
            const Vec3 at = wc->position();
            if (at.z > kRaised) {
                ok = false;
                continue;
            }
            for (engine::Collider* k : engine::Physics::OverlapSphere(at + Vec3::forward(), kSupportProbeRadius)) {
                if (!SupportTag(k->gameObject())) continue;
                GameObject* under = ParentObject(k->gameObject());
                if (under != root) ok = ok && (IsFaller(under) || isLinked(under));
            }
        }
    }
    for (Transform* wc : c.transform().children()) {
        if (!wc->gameObject().CompareTag(Tag::Tile)) continue;
        const Vec3 at = wc->position();
        if (at.z > kRaised) return false;
        for (engine::Collider* k : engine::Physics::OverlapSphere(at + Vec3::forward(), kSupportProbeRadius)) {
            if (!SupportTag(k->gameObject())) continue;
            GameObject* under = ParentObject(k->gameObject());
            if (IsFaller(under)) continue;
            if (under != root) ok = ok && isLinked(under);
        }
    }
    return ok;
}

void GameHud::SettleFallenPieces() {
    ForgetWhatMoved();
    for (const auto& ref : cubes) {
        CubeController* piece = ref.get();
        if (!piece) continue;
        // Snapping a snapped pose that nothing moved since stores the same bits again.
        if (!piece->known.settled) {
            Transform& tr = piece->transform();
            tr.SetPosition(piece->RoundPosition());
            tr.SetEulerAngles(piece->RoundRotation());
            piece->known.settled = piece->Watched();
        }
        piece->isFalling = false;
    }
}

}  // namespace Sokoban
