#pragma once
// Runs the whole game headless from a script, one command a line ('#' starts
// a comment), at a fixed step of 1/60 s:
//   wait S                  S seconds of frames
//   until SCENE [S]         frames until SCENE is active; fails after S (30) s
//   press NAME              a tap at the screen centre of the active control
//                           or map button named NAME (the rest of the line)
//   tap X Y                 screen pixels from the bottom-left
//   drag X1 Y1 X2 Y2 N      one finger, N moves
//   pinch X Y FROM TO N     two fingers about X, Y, FROM to TO pixels apart
//   key NAME / hold NAME S  a key down one frame, up the next / held S seconds
//   slide NAME VALUE        the slider named NAME dragged to VALUE
//   moves MOVES             a puzzle's steps, as `sluice-cli play --moves`
//   solve                   the puzzle's known solution
//   show                    one line of JSON (SessionState)
// Every input goes through the input feed, as a player's would.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/input/KeyCode.h"
#include "game/headless/SessionState.h"

class SessionRunner {
public:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr double kDefaultUntilSeconds = 30.0;
    // Longest wait, hold or until a line may ask for, and most finger moves.
    static constexpr double kMaxSeconds = 3600.0;
    static constexpr int kMaxMoves = 10000;

    struct Command {
        enum class Kind { Wait, Until, Press, Tap, Drag, Pinch, Key, Hold, Slide, Moves, Solve, Show };
        Kind kind = Kind::Show;
        int line = 0;          // from 1
        std::string text;      // the line as written, for messages
        std::string name;      // Until: scene; Press, Slide: object; Moves: the steps
        engine::KeyCode key = engine::KeyCode::None;
        double seconds = 0;    // Wait, Until, Hold
        double value = 0;      // Slide
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Tap (x1, y1), Drag; Pinch: centre, from, to
        int moves = 0;         // Drag, Pinch
    };

    // Reads a whole script; "" when every line reads, else "line N: problem: text"
    // for the first that does not. `sceneExists` checks until's scene names.
    static std::string Parse(std::string_view script, const std::function<bool(const std::string&)>& sceneExists,
                             std::vector<Command>* out);

    struct Options {
        std::uint32_t seed = 1;
        std::string contentDir;
        // Puzzle scene name -> steps, for solve.
        std::map<std::string, std::string> solutions;
    };

    // Starts a fresh world with the game's scenes registered; nothing runs
    // and nothing is written until Boot. Refused puzzle files are logged.
    explicit SessionRunner(Options options);
    bool SceneExists(const std::string& name) const;
    // A puzzle file played in place of the shipped puzzle of its name (or
    // as a new scene); "" or why the file is refused.
    std::string AddPuzzle(const std::string& path);
    // Loads "Intro" with the seed set.
    void Boot();
    // Runs one command; "" or why it failed ("line N: ...").
    std::string Run(const Command& command, std::ostream& out);
    // Boot, then each command in turn: 0 when all ran or the game quit, 1
    // when one failed (its message goes to `err` and the rest do not run).
    int RunAll(const std::vector<Command>& commands, std::ostream& out, std::ostream& err);

    // Where `press NAME` puts its finger in the current world: the screen
    // centre of the active control or map button named NAME; none when no
    // such object is active or it has no place on the screen.
    static std::optional<engine::Vec2> PressPoint(const std::string& name);

private:
    void Frame();
    void Frames(double seconds);
    void Tap(float x, float y);
    std::string PlaySteps(const std::string& steps);

    Options options_;
    SessionState state_;
};
