#pragma once
// Plays one puzzle headless from a list of steps, as `sluice-cli play` does:
// the level is built in a fresh world, walks in, and before each step and
// after the last the world runs until the board is idle, a scene load is
// requested (the run ends) or the time limit passes. The state of the board
// is then read back as one JSON object.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Object.h"
#include "game/content/BoardBuilder.h"
#include "game/content/LevelFile.h"
#include "game/moves/MoveList.h"

class AStarPath;
class BoardAdvisor;
namespace Sokoban {
class CubeController;
class GameHud;
class PlayerController;
}  // namespace Sokoban

class PuzzleRun {
public:
    struct Options {
        float dt = 1.0f / 60.0f;
        double maxSeconds = 60.0;  // game time for the whole run
        // Game time one Settle may run before it gives up on the board
        // becoming idle (0: only maxSeconds bounds it).
        double maxSettleSeconds = 0;
        // What the board's hint button does (none: it does nothing, as on a
        // solver's boards).
        BoardBuilder::HintFitter fitHint = {};
    };

    // What a whole run prints: the state JSON (exit 0) or one message (exit 2).
    struct Outcome {
        int exitCode = 0;
        std::string text;
    };

    // Nothing on the board is under way: no player step or nudge, no piece
    // moving or falling, no fall sequence, switch turn or undo, no walk (in,
    // out or along a tapped path; a won puzzle walks out until its scene is
    // replaced) and no fade.
    static bool BoardIsIdle();

    // One step of a move list (the grammar is MoveList's).
    using Move = MoveList::Move;
    static constexpr int kMaxTouchCell = MoveList::kMaxTouchCell;
    static constexpr int kMaxSwipeCells = MoveList::kMaxSwipeCells;
    static std::string ParseMoves(std::string_view moves, std::vector<Move>* out) { return MoveList::Parse(moves, out); }
    static std::string CheckMoves(std::string_view moves) { return MoveList::Check(moves); }

    // The whole `play` command: load, build, walk in, play `moves`, report.
    static Outcome Play(const std::string& levelPath, std::string_view moves, const Options& options);

    PuzzleRun();
    explicit PuzzleRun(Options options);
    ~PuzzleRun();
    PuzzleRun(const PuzzleRun&) = delete;
    PuzzleRun& operator=(const PuzzleRun&) = delete;

    // Resets the current world and builds the puzzle there; the message of a
    // refused file, or "".
    std::string Open(const std::string& levelPath);
    // The same for a puzzle already read (also boards no file could hold,
    // such as the benchmarks' large ones).
    void Open(const LevelFile::Data& level);
    // Plays on the puzzle already running in the current world (built from
    // `level`), as the whole game does; the time limit counts from now.
    void Attach(std::shared_ptr<const LevelFile::Data> level);
    // Runs frames until the board is idle (at least one frame). False when
    // it gave up first: maxSettleSeconds passed, or `stop` (asked after every
    // frame) said so; the run goes on, the board is left as it stands.
    bool Settle(const std::function<bool()>& stop = nullptr);
    // One step: an arrow held for one frame ('L', 'R', 'U', 'D') or one second
    // passing ('.'), then Settle. Does nothing once the run has ended.
    void Step(char move);
    // The first part of a step: the arrow held for one frame, no settling.
    void Press(char arrow);
    // Any step, then Settle. Touches begin, move (at most 8 pixels a frame)
    // and end through the input feed, one change per frame.
    void Play(const Move& move);

    // A scene load was requested or the time limit passed.
    bool ended() const { return loadRequested_.has_value() || timedOut_; }
    bool timedOut() const { return timedOut_; }
    const std::optional<std::string>& loadRequested() const { return loadRequested_; }
    const LevelFile::Data& level() const { return *level_; }

    // The board as the play command reports it (the last state before a
    // requested load replaced the scene).
    nlohmann::ordered_json State() const;
    // The board as text (BoardText), likewise the last one before a load.
    std::string DrawBoard() const;
    // The running board of `level` in the current world, as State reads it
    // while no load is pending.
    static nlohmann::ordered_json BoardState(const LevelFile::Data& level);

private:
    // BoardIsIdle for this run's board, on the parts it found when it opened
    // (a search asks after every frame; finding them anew each time is most of a step).
    bool Idle() const;
    void FindParts();
    void RunFrame();
    // One frame unless the run has ended or its time is up; false then.
    bool TouchFrame();
    // A finger on the named button of the level canvas: lifted at once, or
    // held while the board is busy.
    void PressButton(const char* name, bool hold);
    engine::Vec2 ScreenPointOf(engine::Vec3 world) const;
    void Watch();
    bool OutOfTime() const;

    Options options_;
    std::shared_ptr<const LevelFile::Data> level_;
    double deadline_ = 0;  // world time
    std::optional<std::string> loadRequested_;
    bool timedOut_ = false;
    nlohmann::ordered_json lastBoard_;  // read in the frame that asked for the load
    std::string lastBoardText_;         // drawn then too
    struct Parts {
        std::vector<engine::Ref<AStarPath>> paths;
        std::vector<engine::Ref<Sokoban::PlayerController>> players;
        std::vector<engine::Ref<Sokoban::CubeController>> cubes;
        std::vector<engine::Ref<Sokoban::GameHud>> huds;
        std::vector<engine::Ref<BoardAdvisor>> hints;  // waited for by the hint step only
    } parts_;
};
