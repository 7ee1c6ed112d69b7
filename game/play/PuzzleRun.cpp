#include "game/play/PuzzleRun.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Subsystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/board/WaterController.h"
#include "game/content/BoardBuilder.h"
#include "game/play/BoardStatus.h"
#include "game/play/BoardText.h"
#include "game/play/StateJson.h"
#include "game/navigation/AStarPath.h"
#include "game/play/BoardAdvisor.h"
#include "game/pieces/CubeController.h"
#include "game/stage/Fading.h"

using json = nlohmann::ordered_json;
using engine::GameObject;
using engine::Vec3;
using engine::World;
namespace Tag = Sokoban::Tag;

namespace {

// A requested load replaces the board at the end of the same frame, so the
// board is read at the render step, after the sequence that asked for it.
class LoadWatch : public engine::Subsystem {
public:
    std::function<void()> onRender;
    void OnRenderPhase() override {
        if (onRender) onRender();
    }
};

// The scene a won puzzle asks for; a run ends there, so it holds nothing.
constexpr const char* kCompleteScene = "Complete";

using StateJson::Vector;

json Cell(const LevelFile::Data& level, Vec3 p) {
    const Sokoban::BoardCell cell = Sokoban::WorldToCell(p, level.Width(), level.Height());
    return json::array({cell.col, cell.row, cell.level});
}

std::string Facing(const Sokoban::PlayerController& player) {
    if (player.down) return "down";
    if (player.up) return "up";
    return player.facingRight ? "right" : "left";
}

engine::KeyCode KeyOf(char move) {
    switch (move) {
        case 'L': return engine::KeyCode::LeftArrow;
        case 'R': return engine::KeyCode::RightArrow;
        case 'U': return engine::KeyCode::UpArrow;
        case 'D': return engine::KeyCode::DownArrow;
        default: return engine::KeyCode::None;
    }
}

}  // namespace

bool PuzzleRun::BoardIsIdle() {
    const World& world = World::Current();
    if (Fading::isFading) return false;
    const Sokoban::GameHud* level = world.FindObjectOfType<Sokoban::GameHud>();
    const LevelState& gates = Sokoban::GameHud::LevelOf(level);
    if (level && (gates.isEntering || gates.isExiting)) return false;
    // A refused or out-of-grid walk leaves isProcessing set, so ask the walks themselves.
    for (const auto* path : world.FindObjectsOfType<AStarPath>())
        if (path->IsWalking()) return false;
    // A won puzzle walks out until the win sequence replaces the scene.
    if (gates.solvedPuzzle) return false;
    for (const auto* player : world.FindObjectsOfType<Sokoban::PlayerController>())
        if (player->isMoving || !player->canMove || player->PressWaiting()) return false;
    for (const auto* cube : world.FindObjectsOfType<Sokoban::CubeController>())
        if (cube->isMoving || cube->isFalling) return false;
    for (const auto* hud : world.FindObjectsOfType<Sokoban::GameHud>())
        if (hud->pipesAreFalling || hud->isAnimating || hud->freeze || hud->isUndoing) return false;
    return true;
}

namespace {

// The level canvas's buttons (named by the board builder).
constexpr const char* kUndoButton = "UndoButton";
constexpr const char* kRestartButton = "RestartButton";
constexpr const char* kRedoButton = "RedoButton";

}  // namespace

PuzzleRun::PuzzleRun(Options options) : options_(options) {
    if (!(options_.dt > 0)) options_.dt = 1.0f / 60.0f;
}

PuzzleRun::PuzzleRun() : PuzzleRun(Options{}) {}

PuzzleRun::~PuzzleRun() {
    // The watch belongs to the world, which may outlive this run.
    if (auto* watch = World::Current().Find<LoadWatch>()) watch->onRender = nullptr;
}

std::string PuzzleRun::Open(const std::string& levelPath) {
    LevelFile::Result loaded = LevelFile::Load(levelPath);
    if (!loaded.ok()) return loaded.error;
    Open(*loaded.data);
    return {};
}

void PuzzleRun::Open(const LevelFile::Data& data) {
    World::Reset();
    level_ = std::make_shared<const LevelFile::Data>(data);
    const std::shared_ptr<const LevelFile::Data> level = level_;
    engine::Scenes::Register(level->name, [level, fitHint = options_.fitHint] { BoardBuilder::Build(*level, false, fitHint); });
    engine::Scenes::Register(kCompleteScene, [] {});
    Watch();
    World::Current().LoadSceneNow(level->name);
    FindParts();
}

void PuzzleRun::Attach(std::shared_ptr<const LevelFile::Data> level) {
    level_ = std::move(level);
    if (level_) Watch();
    FindParts();
}

void PuzzleRun::FindParts() {
    const World& world = World::Current();
    parts_ = {};
    for (auto* c : world.FindObjectsOfType<AStarPath>(true)) parts_.paths.emplace_back(c);
    for (auto* c : world.FindObjectsOfType<Sokoban::PlayerController>(true)) parts_.players.emplace_back(c);
    for (auto* c : world.FindObjectsOfType<Sokoban::CubeController>(true)) parts_.cubes.emplace_back(c);
    for (auto* c : world.FindObjectsOfType<Sokoban::GameHud>(true)) parts_.huds.emplace_back(c);
    for (auto* c : world.FindObjectsOfType<BoardAdvisor>(true)) parts_.hints.emplace_back(c);
}

bool PuzzleRun::Idle() const {
    // Found when the run began: a run that found none asks the world.
    if (parts_.players.empty()) return BoardIsIdle();
    if (Fading::isFading) return false;
    for (const auto& ref : parts_.huds)
        if (ref && (ref->level.isEntering || ref->level.isExiting || ref->level.solvedPuzzle)) return false;
    // Only parts on active objects count, as for BoardIsIdle.
    auto live = [](const auto& ref) {
        const auto* c = ref.get();
        return c && c->gameObject().activeInHierarchy() ? c : nullptr;
    };
    for (const auto& ref : parts_.paths)
        if (const auto* path = live(ref); path && path->IsWalking()) return false;
    for (const auto& ref : parts_.players)
        if (const auto* player = live(ref); player && (player->isMoving || !player->canMove)) return false;
    for (const auto& ref : parts_.cubes)
        if (const auto* cube = live(ref); cube && (cube->isMoving || cube->isFalling)) return false;
    for (const auto& ref : parts_.huds)
        if (const auto* hud = live(ref); hud && (hud->pipesAreFalling || hud->isAnimating || hud->freeze || hud->isUndoing))
            return false;
    return true;
}

void PuzzleRun::Watch() {
    loadRequested_.reset();
    timedOut_ = false;
    lastBoard_ = json();
    lastBoardText_.clear();
    deadline_ = World::Current().time() + options_.maxSeconds;
    World::Current().Get<LoadWatch>().onRender = [this] {
        if (!loadRequested_ && World::Current().pendingSceneLoad()) {
            loadRequested_ = World::Current().pendingSceneLoad();
            lastBoard_ = BoardState(*level_);
            lastBoardText_ = BoardText::Draw(*level_);
        }
    };
}

bool PuzzleRun::OutOfTime() const { return World::Current().time() >= deadline_; }

void PuzzleRun::RunFrame() { World::Current().Frame(options_.dt); }

bool PuzzleRun::Settle(const std::function<bool()>& stop) {
    if (!level_) return true;
    const double since = World::Current().time();
    do {
        if (ended()) return true;
        if (OutOfTime()) {
            timedOut_ = true;
            return true;
        }
        if (options_.maxSettleSeconds > 0 && World::Current().time() - since >= options_.maxSettleSeconds) return false;
        RunFrame();
        if (stop && stop()) return ended() || Idle();
    } while (!ended() && !Idle());
    return true;
}

void PuzzleRun::Step(char move) {
    if (!level_ || ended()) return;
    World& world = World::Current();
    if (move == '.') {
        const double until = world.time() + 1.0;
        // A whisker under the second so float sums of dt do not add a frame.
        while (!ended() && world.time() < until - 1e-6) {
            if (OutOfTime()) {
                timedOut_ = true;
                return;
            }
            RunFrame();
        }
    } else {
        Press(move);
    }
    Settle();
}

void PuzzleRun::Press(char arrow) {
    if (!level_ || ended()) return;
    const engine::KeyCode key = KeyOf(arrow);
    if (key == engine::KeyCode::None) return;
    engine::Input::feed().PressKey(key);
    RunFrame();
    engine::Input::feed().ReleaseKey(key);
}

bool PuzzleRun::TouchFrame() {
    if (ended()) return false;
    if (OutOfTime()) {
        timedOut_ = true;
        return false;
    }
    RunFrame();
    return !ended();
}

engine::Vec2 PuzzleRun::ScreenPointOf(Vec3 world) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return engine::Vec2::zero();
    const Vec3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

void PuzzleRun::Play(const Move& move) {
    if (!level_ || ended()) return;
    switch (move.kind) {
        case Move::Kind::Key: Step(move.key); return;
        case Move::Kind::Wait: Step('.'); return;
        case Move::Kind::Undo: PressButton(kUndoButton, false); return;
        case Move::Kind::HoldUndo: PressButton(kUndoButton, true); return;
        case Move::Kind::Restart: PressButton(kRestartButton, false); return;
        case Move::Kind::Redo: PressButton(kRedoButton, false); return;
        case Move::Kind::Hint: {
            engine::Input::feed().PressKey(engine::KeyCode::H);
            RunFrame();
            engine::Input::feed().ReleaseKey(engine::KeyCode::H);
            // A hint is help beside the board, not part of it: the board may be
            // idle while one is worked out, so wait for the answer here (a
            // search spread over frames goes on only as they run).
            for (const auto& ref : parts_.hints)
                while (ref && ref->IsThinking()) {
                    ref->WaitForAnswer();
                    if (!TouchFrame()) return;
                }
            // The answer is drawn in the next frame.
            Settle();
            return;
        }
        default: break;
    }
    // One finger, made through the main camera as a player's would be.
    constexpr int kFinger = 0;
    constexpr float kMaxTravelPerFrame = 8.0f;
    auto& feed = engine::Input::feed();
    Vec3 from;
    if (move.kind == Move::Kind::TapPlayer) {
        const auto* player = World::Current().FindObjectOfType<Sokoban::PlayerController>();
        if (!player) return;
        from = player->transform().position();
    } else {
        from = level_->ToWorld({move.col, move.row, 0});
    }
    const engine::Vec2 down = ScreenPointOf(from);
    engine::Vec2 up = down;
    feed.BeginTouch(kFinger, down);
    if (move.kind == Move::Kind::Swipe) {
        const Vec3 along = move.key == 'L' ? Vec3::left() : move.key == 'R' ? Vec3::right()
                                                   : move.key == 'U' ? Vec3::up() : Vec3::down();
        up = ScreenPointOf(from + along * static_cast<float>(move.cells));
        const int frames = std::max(1, static_cast<int>(std::ceil(engine::Vec2::Distance(down, up) / kMaxTravelPerFrame)));
        for (int i = 1; i <= frames; ++i) {
            if (!TouchFrame()) return;
            feed.MoveTouch(kFinger, engine::Vec2::Lerp(down, up, static_cast<float>(i) / static_cast<float>(frames)));
        }
    }
    if (!TouchFrame()) return;
    feed.EndTouch(kFinger, up);
    if (!TouchFrame()) return;
    Settle();
}

void PuzzleRun::PressButton(const char* name, bool hold) {
    // A finger like any other: the event system decides whether the button
    // takes it (it refuses while the button is not interactable).
    constexpr int kFinger = 0;
    const GameObject* go = GameObject::Find(name);
    const auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    const engine::Vec2 at = button->ScreenRect().center();
    // The buttons read the board once a frame, after the event system has
    // handed out touches: give them the frame that shows the idle board.
    if (!TouchFrame()) return;
    auto& feed = engine::Input::feed();
    feed.BeginTouch(kFinger, at);
    if (!TouchFrame()) return;
    // A held undo keeps repeating until it runs out of history, so the board
    // turns idle only when the repeat has stopped.
    while (hold && !Idle())
        if (!TouchFrame()) return;
    feed.EndTouch(kFinger, at);
    if (!TouchFrame()) return;
    Settle();
}

json PuzzleRun::BoardState(const LevelFile::Data& level) {
    const World& world = World::Current();
    json out;
    out["scene"] = world.activeSceneName();
    out["loadRequested"] = nullptr;

    json player = nullptr;
    if (const auto* p = world.FindObjectOfType<Sokoban::PlayerController>()) {
        const Vec3 at = p->transform().position();
        player = json::object();
        player["cell"] = Cell(level, at);
        player["pos"] = Vector(at);
        player["dead"] = p->isDead;
        player["facing"] = Facing(*p);
        player["canMove"] = p->canMove;
    }
    out["player"] = player;

    json pieces = json::array();
    for (const auto* cube : world.FindObjectsOfType<Sokoban::CubeController>()) {
        const engine::Transform& root = cube->transform();
        json piece;
        piece["name"] = cube->gameObject().name;
        piece["cell"] = Cell(level, root.position());
        piece["pos"] = Vector(root.position());
        piece["euler"] = Vector(root.eulerAngles());
        json cells = json::array();
        for (const engine::Transform* child : root.children())
            if (child->gameObject().CompareTag(Tag::Tile)) cells.push_back(Cell(level, child->position()));
        piece["cells"] = std::move(cells);
        const auto* water = cube->GetComponent<WaterController>();
        piece["flowing"] = water && water->isFlowing;
        piece["falling"] = cube->isFalling;
        pieces.push_back(std::move(piece));
    }
    out["pieces"] = std::move(pieces);

    json waters = json::array();
    for (const auto* water : world.FindObjectsOfType<WaterController>()) {
        if (!water->isStart && !water->isEnd) continue;
        waters.push_back(json{{"name", water->gameObject().name}, {"flowing", water->isFlowing}});
    }
    out["waters"] = std::move(waters);

    const BoardStatus board = BoardStatus::Read(world);
    out["endsWet"] = board.endsWet;
    out["endCount"] = board.endCount;
    out["exitOpen"] = board.exitOpen;
    out["undoIndex"] = board.undoIndex;
    out["canUndo"] = board.canUndo;
    out["won"] = board.won;

    // The touch navigation's drawn plan, in drawing order.
    json markers = json::array();
    if (const GameObject* gridPath = GameObject::Find("GridPath")) {
        for (const engine::Transform* child : gridPath->transform().children()) {
            const GameObject& marker = child->gameObject();
            if (marker.pendingDestroy()) continue;
            const std::string& name = marker.name;
            auto is = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };
            const char* kind = is(BoardBuilder::kFootprintName)    ? "footprint"
                               : is(BoardBuilder::kLineMarkerName) ? "line"
                               : is(BoardBuilder::kPushMarkerName) ? "push"
                                                                   : "other";
            markers.push_back(json{{"kind", kind}, {"cell", Cell(level, child->position())}});
        }
    }
    out["markers"] = std::move(markers);
    out["timedOut"] = false;
    return out;
}

std::string PuzzleRun::DrawBoard() const {
    if (loadRequested_) return lastBoardText_;
    return level_ ? BoardText::Draw(*level_) : std::string();
}

json PuzzleRun::State() const {
    json out = loadRequested_ || !level_ ? lastBoard_ : BoardState(*level_);
    if (loadRequested_) out["loadRequested"] = *loadRequested_;
    out["timedOut"] = timedOut_;
    return out;
}

PuzzleRun::Outcome PuzzleRun::Play(const std::string& levelPath, std::string_view moves, const Options& options) {
    std::vector<Move> steps;
    if (std::string problem = ParseMoves(moves, &steps); !problem.empty()) return {2, problem};
    PuzzleRun run(options);
    if (std::string problem = run.Open(levelPath); !problem.empty()) return {2, problem};
    run.Settle();
    for (const Move& move : steps) {
        if (run.ended()) break;
        run.Play(move);
    }
    return {0, run.State().dump()};
}
