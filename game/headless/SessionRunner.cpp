/*
 * Turns a text script into commands and plays them against the game world frame by frame. Parse
 * checks the script up front: ParseLine fills one Command per line, and the first bad line ends
 * the reading with a message. RunAll boots the first scene, then hands the commands in turn to
 * Run, which writes touches and keys to the input feed and steps the world with Frame so that it
 * can react. Puzzle steps go to PuzzleRun instead, with the same frame step. Problems travel as
 * strings, where an empty one means success. The world, the input feed and the random state are
 * global, so constructing another runner resets the world the first was driving.
 */
#include "game/headless/SessionRunner.h"

#include "engine/core/ParseNumber.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "game/registry/BootScenes.h"
#include "game/registry/PuzzleScenes.h"
#include "game/play/PuzzleRun.h"
#include "game/hints/HintController.h"

using engine::Vec2;
using engine::World;
using Command = SessionRunner::Command;
using Kind = SessionRunner::Command::Kind;

namespace {

// The fingers of the script's touches.
constexpr int kFinger = 0;
constexpr int kSecondFinger = 1;
// Time a puzzle's steps may take before the run gives up on the board.
constexpr double kStepsSeconds = 120.0;

// Streams the number instead of using std::to_string, so 30 reads as "30" and not "30.000000". The
// stream's default of six significant digits applies: 1234.5678 reads as 1234.57.
std::string Shown(double v) {
    std::ostringstream text;
    text << v;
    return text.str();
}

// The result is a view into the same characters, so it must not outlive the text behind it.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    // A text of nothing but blanks has no first character to keep; going on would give substr a
    // start past the end, which throws.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The words are views into s, not copies. A run of blanks counts as one separator, so "tap  5   9"
// gives three words.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto start = s.find_first_not_of(" \t", i);
        if (start == std::string_view::npos) break;
        auto end = s.find_first_of(" \t", start);
        // The last word has no blank after it, so it runs to the end of the text.
        if (end == std::string_view::npos) end = s.size();
        out.push_back(s.substr(start, end - start));
        i = end;
    }
    return out;
}

// Accepts a whole number from 1 to kMaxMoves that fills the entire word. "12" gives 12, while
// "12x" leaves the x unread, "0" and "10001" are out of range, and a number too large for int
// comes back with an error code; these give nothing.
std::optional<int> Count(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 1 || value > SessionRunner::kMaxMoves) return std::nullopt;
    return value;
}

// "Name rest" -> the text after the command word, spaces kept inside.
std::string_view Rest(std::string_view line, std::string_view word) { return Trim(line.substr(line.find(word) + word.size())); }

// The far edges count as on the screen, so x equal to the width passes. A NaN fails the
// comparisons and is refused.
bool OnScreen(float x, float y) {
    return x >= 0 && y >= 0 && x <= static_cast<float>(engine::Screen::width()) &&
           y <= static_cast<float>(engine::Screen::height());
}

// Reads one line's command; "" or the problem.
std::string ParseLine(std::string_view line, const std::function<bool(const std::string&)>& sceneExists, Command& c) {
    // The line must hold at least one word, since w[0] is read unchecked. Parse keeps to this by
    // skipping lines that are empty after trimming.
    const std::vector<std::string_view> w = Words(line);
    const std::string_view word = w[0];
    const std::size_t args = w.size() - 1;
    // Zero passes only where the caller allows it: wait accepts 0, until and hold do not.
    // kMaxSeconds itself is still accepted.
    const auto seconds = [](std::string_view text, bool zeroAllowed) -> std::optional<double> {
        const auto v = engine::ParseNumber(text);
        if (!v || *v < 0 || (*v == 0 && !zeroAllowed) || *v > SessionRunner::kMaxSeconds) return std::nullopt;
        return v;
    };
    const std::string secondsRange = " seconds above 0 and at most " + std::to_string(static_cast<int>(SessionRunner::kMaxSeconds));
    // Reads words i and i + 1 without a bounds check, so callers must test the word count first,
    // and the order of their conditions does that. x and y are written only when both numbers read
    // and the point is on the screen.
    const auto point = [&](std::size_t i, float& x, float& y) {
        const auto vx = engine::ParseNumber(w[i]);
        const auto vy = engine::ParseNumber(w[i + 1]);
        if (!vx || !vy || !OnScreen(static_cast<float>(*vx), static_cast<float>(*vy))) return false;
        x = static_cast<float>(*vx);
        y = static_cast<float>(*vy);
        return true;
    };
    const std::string screen = "points on the " + std::to_string(engine::Screen::width()) + " x " +
                               std::to_string(engine::Screen::height()) + " screen";
    const std::string moves = "N from 1 to " + std::to_string(SessionRunner::kMaxMoves);

    if (word == "wait") {
        c.kind = Kind::Wait;
        const auto s = args == 1 ? seconds(w[1], true) : std::nullopt;
        if (!s) return "wait takes seconds from 0 to " + std::to_string(static_cast<int>(SessionRunner::kMaxSeconds));
        c.seconds = *s;
    } else if (word == "until") {
        c.kind = Kind::Until;
        if (args == 0) return "until takes a scene name and optional seconds";
        // Scene names may hold spaces, so the name is the rest of the line and not just the second
        // word.
        std::string_view scene = Rest(line, word);
        c.seconds = SessionRunner::kDefaultUntilSeconds;
        // A trailing number is the time limit, unless it is part of the scene's name.
        if (args >= 2 && engine::ParseNumber(w.back()) && !sceneExists(std::string(scene))) {
            // Reached for "until Intro 5" when no scene is called "Intro 5": 5 becomes the limit
            // and "Intro" the name. Were there such a scene, the number would stay in the name and
            // the default limit would hold.
            const auto s = seconds(w.back(), false);
            if (!s) return "until takes" + secondsRange;
            c.seconds = *s;
            // The number is the end of the trimmed text, so cutting its length off and trimming
            // the blank before it leaves the name.
            scene = Trim(scene.substr(0, scene.size() - w.back().size()));
        }
        c.name = std::string(scene);
        // Checked while reading, so a misspelled scene fails at once instead of after the time
        // limit has run out.
        if (!sceneExists(c.name)) return "no scene is named \"" + c.name + "\"";
    } else if (word == "press") {
        c.kind = Kind::Press;
        if (args == 0) return "press takes the name of a control or map button";
        // The name is not checked here, because which objects are active is known only when the
        // command runs; Run reports a missing one.
        c.name = std::string(Rest(line, word));
    } else if (word == "tap") {
        c.kind = Kind::Tap;
        if (args != 2 || !point(1, c.x1, c.y1)) return "tap takes X Y, " + screen;
    } else if (word == "drag") {
        c.kind = Kind::Drag;
        // n is set only when there are five arguments, and the condition below stops at a missing
        // n, so the coordinates are read only when they exist.
        const auto n = args == 5 ? Count(w[5]) : std::nullopt;
        if (!n || !point(1, c.x1, c.y1) || !point(3, c.x2, c.y2)) return "drag takes X1 Y1 X2 Y2 N, " + screen + " and " + moves;
        c.moves = *n;
    } else if (word == "pinch") {
        c.kind = Kind::Pinch;
        const auto n = args == 5 ? Count(w[5]) : std::nullopt;
        const auto from = args == 5 ? engine::ParseNumber(w[3]) : std::nullopt;
        const auto to = args == 5 ? engine::ParseNumber(w[4]) : std::nullopt;
        // The three optionals are empty unless there are five arguments, and they are tested
        // before they are used.
        bool ok = n && from && to && *from > 0 && *to > 0 && point(1, c.x1, c.y1);
        if (ok) {
            c.x2 = static_cast<float>(*from);
            c.y2 = static_cast<float>(*to);
            // For a pinch, x2 and y2 hold the first and last distance between the fingers, not a
            // point. Each finger stands half that distance to the side of the centre, so testing
            // the wider one covers the steps between. With "pinch 400 300 100 500 10", widest is
            // 250 and the points tested are at x 150 and 650.
            const float widest = std::max(c.x2, c.y2) / 2;
            ok = OnScreen(c.x1 - widest, c.y1) && OnScreen(c.x1 + widest, c.y1);
        }
        if (!ok) return "pinch takes X Y FROM TO N: distances above 0 that keep both fingers on the screen, and " + moves;
        c.moves = *n;
    } else if (word == "key" || word == "hold") {
        c.kind = word == "key" ? Kind::Key : Kind::Hold;
        // The count is checked before w[1] and w[2] are read below.
        const std::size_t want = word == "key" ? 1 : 2;
        if (args != want) return word == "key" ? "key takes a key name" : "hold takes a key name and seconds";
        const auto key = engine::KeyNames::FromName(w[1]);
        if (!key) return "no key is named \"" + std::string(w[1]) + "\" (Escape, Return, Left, Z, Alpha1, PadSouth ...)";
        c.key = *key;
        if (c.kind == Kind::Hold) {
            const auto s = seconds(w[2], false);
            if (!s) return "hold takes" + secondsRange;
            c.seconds = *s;
        }
    } else if (word == "slide") {
        c.kind = Kind::Slide;
        // The value is the last word and the name is what lies between, so "slide Music Volume
        // 0.5" names "Music Volume". Needing two arguments keeps the name from being empty. The
        // value's range is left to Run, as it depends on the live slider.
        const auto v = args >= 2 ? engine::ParseNumber(w.back()) : std::nullopt;
        if (!v) return "slide takes a slider name and a value";
        c.value = *v;
        const std::string_view rest = Rest(line, word);
        c.name = std::string(Trim(rest.substr(0, rest.size() - w.back().size())));
    } else if (word == "moves") {
        c.kind = Kind::Moves;
        if (args != 1) return "moves takes one list of steps, without spaces";
        c.name = std::string(w[1]);
        // name carries the step list here. A malformed list is refused before the game starts;
        // PlaySteps reads the text again when the command runs.
        if (std::string problem = PuzzleRun::CheckMoves(c.name); !problem.empty()) return problem;
    } else if (word == "solve" || word == "show") {
        c.kind = word == "solve" ? Kind::Solve : Kind::Show;
        if (args != 0) return std::string(word) + " takes nothing more";
    } else {
        return "unknown command \"" + std::string(word) +
               "\" (wait, until, press, tap, drag, pinch, key, hold, slide, moves, solve, show)";
    }
    return {};
}

}  // namespace

// Commands gather in a local list that is moved to out only after the last line has read, so a
// failure leaves out as it was. A null out makes this a check of the script alone.
std::string SessionRunner::Parse(std::string_view script, const std::function<bool(const std::string&)>& sceneExists,
                                 std::vector<Command>* out) {
    std::vector<Command> commands;
    int number = 0;
    std::size_t at = 0;
    // at may equal the size, which reads an empty last line; end + 1 then lies past the size and
    // ends the loop.
    while (at <= script.size()) {
        auto end = script.find('\n', at);
        if (end == std::string_view::npos) end = script.size();
        std::string_view raw = script.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // script's own lines.
        ++number;
        // Trim cuts only spaces and tabs, so without this a line ending in "\r\n" would leave the
        // "\r" on its last word.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // Without a '#', find gives npos and substr keeps the whole line. The cut is made wherever
        // a '#' stands, so no name in a script can contain one.
        const std::string_view line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        Command command;
        command.line = number;
        command.text = std::string(line);
        if (std::string problem = ParseLine(line, sceneExists, command); !problem.empty())
            return "line " + std::to_string(number) + ": " + problem + ": " + command.text;
        commands.push_back(std::move(command));
    }
    if (out) *out = std::move(commands);
    return {};
}

// The world is reset before the scenes are registered because a reset clears the log, and the
// warnings about refused files must still be there for the first read.
SessionRunner::SessionRunner(Options options) : options_(std::move(options)) {
    World::Reset();
    for (const std::string& refused : BootScenes::RegisterGameScenes(options_.contentDir)) engine::Log::Warning(refused);
}

bool SessionRunner::SceneExists(const std::string& name) const { return engine::Scenes::Exists(name); }

std::string SessionRunner::AddPuzzle(const std::string& path) {
    return PuzzleScenes::Register(path, nullptr, true);
}

// The seed is set before the scene loads, so random numbers drawn during loading follow from it as
// well.
void SessionRunner::Boot() {
    engine::Random::InitState(options_.seed);
    World::Current().LoadSceneNow(BootScenes::kIntro);
}

void SessionRunner::Frame() {
    // A hint worked out on a worker thread answers before the next frame, so
    // a script shows the same hint however fast the machine is.
    for (const HintController* hint : World::Current().FindObjectsOfType<HintController>()) hint->WaitForAnswer();
    World::Current().Frame(kDt);
}

void SessionRunner::Frames(double seconds) {
    // Whole frames, the nearest count to the time asked for.
    const long long frames = std::llround(seconds / static_cast<double>(kDt));
    for (long long i = 0; i < frames; ++i) Frame();
}

// One frame runs with the finger down and one after it is lifted, so the world steps through both
// states before the next command.
void SessionRunner::Tap(float x, float y) {
    auto& feed = engine::Input::feed();
    feed.BeginTouch(kFinger, Vec2(x, y));
    Frame();
    feed.EndTouch(kFinger, Vec2(x, y));
    Frame();
}

namespace {

// Where a finger presses the object: a control's rectangle, else the object
// itself seen through the main camera (a map button).
std::optional<Vec2> ScreenCentre(const engine::GameObject& go) {
    for (const auto* selectable : go.GetComponents<engine::Selectable>()) {
        const engine::Rect r = selectable->ScreenRect();
        // A control whose rectangle has no area offers nothing to press, so the search goes on to
        // the object's own rectangle and then to its place in the world.
        if (r.width > 0 && r.height > 0) return r.center();
    }
    if (const auto* rect = go.GetComponent<engine::RectTransform>()) {
        const engine::Rect r = rect->ScreenRect();
        if (r.width > 0 && r.height > 0) return r.center();
    }
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    const engine::Vec3 p = camera->WorldToScreenPoint(go.transform().position());
    // A depth of 0 or less means the object is level with the camera or behind it, where x and y
    // do not mark a visible spot.
    if (p.z <= 0) return std::nullopt;
    return Vec2(p.x, p.y);
}

// The active object a press means: a control or map button by that name
// before any other object that shares it (a label, say).
const engine::GameObject* Pressable(const std::string& name) {
    const engine::GameObject* first = nullptr;
    for (const engine::GameObject* go : World::Current().AllObjects()) {
        // Objects waiting to be destroyed can still be in the list, so they are passed over along
        // with inactive ones.
        if (go->name != name || go->pendingDestroy() || !go->activeInHierarchy()) continue;
        if (!go->GetComponents<engine::Selectable>().empty()) return go;
        // Keeps the earliest plain match. It is returned only when the search ends without a
        // control, since a control returns at once.
        if (!first) first = go;
    }
    return first;
}

}  // namespace

std::string SessionRunner::PlaySteps(const std::string& steps) {
    const std::string scene = World::Current().activeSceneName();
    const auto level = PuzzleScenes::PuzzleOf(scene);
    // A load still waiting is refused too, since the board on hand is about to be replaced.
    if (!level || World::Current().pendingSceneLoad()) return "not in a puzzle (the scene is \"" + scene + "\")";
    std::vector<PuzzleRun::Move> parsed;
    if (std::string problem = PuzzleRun::ParseMoves(steps, &parsed); !problem.empty()) return problem;
    PuzzleRun::Options runOptions;
    runOptions.dt = kDt;
    runOptions.maxSeconds = kStepsSeconds;
    PuzzleRun run(runOptions);
    run.Attach(level);
    run.Settle();
    for (const PuzzleRun::Move& move : parsed) {
        // Steps left over once the run has ended are dropped without an error; after the list has
        // been read, only running out of time gives a message.
        if (run.ended()) break;
        run.Play(move);
    }
    if (run.timedOut())
        return "the board of \"" + scene + "\" did not come to rest within " + std::to_string(static_cast<int>(kStepsSeconds)) + " s";
    return {};
}

// A failure returns at once with the script's line number in front. A command that succeeds leaves
// the switch and reaches the empty string at the end.
std::string SessionRunner::Run(const Command& command, std::ostream& out) {
    World& world = World::Current();
    auto& feed = engine::Input::feed();
    const std::string where = "line " + std::to_string(command.line) + ": ";
    switch (command.kind) {
        case Kind::Wait: Frames(command.seconds); break;
        case Kind::Until: {
            const long long frames = std::llround(command.seconds / static_cast<double>(kDt));
            // The scene is tested before each frame and once more after the last, so one that is
            // already active costs no frame. The default 30 s allows 1800 frames.
            for (long long i = 0; world.activeSceneName() != command.name; ++i) {
                if (i >= frames)
                    return where + "\"" + command.name + "\" was not the active scene within " + Shown(command.seconds) +
                           " s (the scene is \"" + world.activeSceneName() + "\")";
                Frame();
            }
            break;
        }
        case Kind::Press: {
            const engine::GameObject* go = Pressable(command.name);
            if (!go) return where + "no active object is named \"" + command.name + "\"";
            const auto at = ScreenCentre(*go);
            // ScreenCentre can give a point outside the screen, for instance for an object beyond
            // the camera's view, so the bounds are tested before a finger goes down.
            if (!at || !OnScreen(at->x, at->y)) return where + "\"" + command.name + "\" is not on the screen";
            Tap(at->x, at->y);
            break;
        }
        case Kind::Tap: Tap(command.x1, command.y1); break;
        case Kind::Drag: {
            const Vec2 from(command.x1, command.y1), to(command.x2, command.y2);
            feed.BeginTouch(kFinger, from);
            Frame();
            // Starts at 1 because the finger already stands at the first point, and the last move
            // lands on the second. From x 100 to 200 in 4 moves gives 125, 150, 175 and 200. With
            // the press and the release, N moves take N + 2 frames.
            for (int i = 1; i <= command.moves; ++i) {
                feed.MoveTouch(kFinger, Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(command.moves)));
                Frame();
            }
            feed.EndTouch(kFinger, to);
            Frame();
            break;
        }
        case Kind::Pinch: {
            const Vec2 centre(command.x1, command.y1);
            // Feeds both fingers before a frame runs, so the world does not step with only one of
            // them down or moved.
            const auto fingers = [&](float apart, bool begin) {
                const Vec2 a = centre - Vec2(apart / 2, 0), b = centre + Vec2(apart / 2, 0);
                if (begin) {
                    feed.BeginTouch(kFinger, a);
                    feed.BeginTouch(kSecondFinger, b);
                } else {
                    feed.MoveTouch(kFinger, a);
                    feed.MoveTouch(kSecondFinger, b);
                }
            };
            fingers(command.x2, true);
            Frame();
            for (int i = 1; i <= command.moves; ++i) {
                // The distance changes evenly: from 100 to 500 in 4 moves it is 200, 300, 400 and
                // 500.
                fingers(command.x2 + (command.y2 - command.x2) * static_cast<float>(i) / static_cast<float>(command.moves), false);
                Frame();
            }
            // The fingers are lifted where the last move left them, half the final distance to
            // either side.
            feed.EndTouch(kFinger, centre - Vec2(command.y2 / 2, 0));
            feed.EndTouch(kSecondFinger, centre + Vec2(command.y2 / 2, 0));
            Frame();
            break;
        }
        case Kind::Key:
            feed.PressKey(command.key);
            Frame();
            feed.ReleaseKey(command.key);
            Frame();
            break;
        case Kind::Hold:
            feed.PressKey(command.key);
            Frames(command.seconds);
            feed.ReleaseKey(command.key);
            // Lets the world step once with the key up before the next command.
            Frame();
            break;
        case Kind::Slide: {
            const engine::GameObject* go = engine::GameObject::Find(command.name);
            const auto* slider = go ? go->GetComponent<engine::Slider>() : nullptr;
            if (!slider) return where + "no active slider is named \"" + command.name + "\"";
            // minValue may be the larger of the two, so the bounds are sorted for the range test,
            // while the message and the position below keep the slider's own order.
            const float lo = std::min(slider->minValue, slider->maxValue), hi = std::max(slider->minValue, slider->maxValue);
            if (command.value < lo || command.value > hi)
                return where + "\"" + command.name + "\" goes from " + Shown(slider->minValue) + " to " +
                       Shown(slider->maxValue);
            const engine::Rect r = slider->ScreenRect();
            if (r.width <= 0) return where + "\"" + command.name + "\" is not on the screen";
            const auto pointOf = [&](float normalized) { return Vec2(r.x + normalized * r.width, r.center().y); };
            const float span = slider->maxValue - slider->minValue;
            // The span keeps its sign, so a slider from 10 to 0 puts the value 4 at (4 - 10) / -10
            // = 0.6 of its width. With equal ends the division is skipped and the target is 0.
            const float target = span == 0 ? 0 : (static_cast<float>(command.value) - slider->minValue) / span;
            // Taken up where the handle is and carried across, a few pixels a frame.
            const Vec2 from = pointOf(slider->normalizedValue()), to = pointOf(target);
            // Steps are at most 8 pixels long: 100 pixels give 12.5, rounded up to 13. There is at
            // least one, so the finger makes a move even when the handle is already in place.
            const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(to.x - from.x) / 8.0f)));
            feed.BeginTouch(kFinger, from);
            Frame();
            for (int i = 1; i <= steps; ++i) {
                feed.MoveTouch(kFinger, Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
                Frame();
            }
            feed.EndTouch(kFinger, to);
            Frame();
            break;
        }
        case Kind::Moves:
            if (std::string problem = PlaySteps(command.name); !problem.empty()) return where + "moves: " + problem;
            break;
        case Kind::Solve: {
            // A list given for the run comes first; else the puzzle's own solution.
            const std::string scene = world.activeSceneName();
            const auto puzzle = PuzzleScenes::PuzzleOf(scene);
            std::optional<std::string> steps;
            if (const auto found = options_.solutions.find(scene); found != options_.solutions.end())
                steps = found->second;
            else if (puzzle)
                steps = puzzle->solution;
            // puzzle picks the message: either there is no puzzle here at all, or there is one
            // without a known solution. A list given for a scene that is not a puzzle gets past
            // this and is refused by PlaySteps.
            if (!steps) {
                if (!puzzle) return where + "solve: not in a puzzle (the scene is \"" + scene + "\")";
                return where + "solve: no solution is known for \"" + scene + "\"";
            }
            if (std::string problem = PlaySteps(*steps); !problem.empty()) return where + "solve: " + problem;
            break;
        }
        case Kind::Show:
            // An indent of -1 keeps the object on one line. The replace handler puts a substitute
            // character where text is not valid UTF-8; the default handler would throw. Reading
            // also moves the log mark in state_, so the next show starts from later log lines.
            out << state_.Read().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
            break;
    }
    return {};
}

int SessionRunner::RunAll(const std::vector<Command>& commands, std::ostream& out, std::ostream& err) {
    Boot();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (std::string problem = Run(commands[i], out); !problem.empty()) {
            // Flushed before the message is written, so JSON lines already printed are passed on
            // first.
            out.flush();
            err << problem << "\n";
            return 1;
        }
        // A quit ends the game as it would close the window.
        if (engine::Application::quitRequested()) {
            // A quit on the last command is a plain end. Earlier than that, the lines left out are
            // reported, yet the result is still 0.
            if (i + 1 < commands.size())
                err << "line " << commands[i].line << ": the game quit; the lines after it did not run\n";
            break;
        }
    }
    out.flush();
    return 0;
}

// Shares Pressable and ScreenCentre with the press command, so both find the same point as long as
// the world has not stepped in between.
std::optional<Vec2> SessionRunner::PressPoint(const std::string& name) {
    const engine::GameObject* go = Pressable(name);
    return go ? ScreenCentre(*go) : std::nullopt;
}
