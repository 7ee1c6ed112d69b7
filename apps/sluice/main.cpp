// sluice: the game in a desktop window.
//   sluice [--level NAME] [--screenshot FILE.png [--frames N] [--moves MOVES]] [--size WxH] [--no-sound]
//   sluice --level-pictures FOLDER [--size WxH]
//   sluice --session SCRIPT --screenshot FILE.png [--frames N] [--size WxH]
// A screenshot with --moves plays the steps first (as sluice-cli play does),
// then draws the frames. --level also takes a puzzle file (NAME.json).
// --session plays a `sluice-cli session` script (over scratch folders, so
// the player's own progress and settings are left alone), then draws.
// --level-pictures draws every shipped puzzle as the map shows it when its
// button is selected: FOLDER/<puzzle name>.png (the build runs it).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <stdlib.h>

#include "engine/core/Log.h"
#include "engine/core/OptionParser.h"
#include "engine/core/PrintableText.h"
#include "engine/platform/desktop/DesktopApp.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "engine/render/Screen.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Canvas.h"
#include "game/art/SoundBank.h"
#include "game/registry/BootScenes.h"
#include "game/content/LevelFile.h"
#include "game/registry/PuzzleScenes.h"
#include "game/hints/HintController.h"
#include "game/play/PuzzleRun.h"
#include "game/headless/SessionRunner.h"

namespace {

constexpr const char* kUsage =
    "usage: sluice [--level NAME|FILE.json] [--screenshot FILE.png [--frames N] [--moves MOVES]]\n"
    "              [--size WIDTHxHEIGHT] [--no-sound]\n"
    "       sluice --level-pictures FOLDER [--size WIDTHxHEIGHT]\n"
    "       sluice --session SCRIPT --screenshot FILE.png [--frames N] [--size WIDTHxHEIGHT]\n";

// Enough frames for the board camera to settle and the fader to clear.
constexpr int kPictureFrames = 30;

bool ParseInt(std::string_view text, int& out, int lo, int hi) {
    int v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool EndsWith(const std::string& text, std::string_view end, bool ignoreCase = false) {
    if (text.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (ignoreCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c != end[i]) return false;
    }
    return true;
}

// A level given as a file rather than a puzzle's name.
bool IsPuzzleFile(const std::string& level) { return EndsWith(level, ".json") || level.find('/') != std::string::npos; }

// Pictures are PNG, and written only into a folder that is there.
std::string ScreenshotProblem(const std::string& path) {
    if (!EndsWith(path, ".png", true)) return "--screenshot writes PNG pictures: give a FILE.png";
    const std::string folder = engine::FileIO::ParentFolder(path);
    if (!engine::FileIO::FolderExists(folder)) return "--screenshot: no folder " + folder + " to write " + path + " in";
    return {};
}

int NoLevelNamed(const std::string& level) {
    std::cerr << "sluice: no level named \"" << level << "\"";
    const std::vector<std::string> near = BootScenes::NamesLike(level);
    for (std::size_t i = 0; i < near.size(); ++i) std::cerr << (i == 0 ? "; closest: \"" : ", \"") << near[i] << "\"";
    std::cerr << "\n";
    return 2;
}

// Plays `moves` on the puzzle in `path` with the same runner as sluice-cli,
// then draws `frames` more frames in the window and writes the last one.
int PlayedScreenshot(const engine::DesktopOptions& options, const LevelFile::Data& level, const std::string& moves) {
    std::vector<PuzzleRun::Move> steps;
    if (std::string problem = PuzzleRun::ParseMoves(moves, &steps); !problem.empty()) {
        std::cerr << "sluice: " << problem << "\n";
        return 2;
    }
    engine::DesktopApp app(options);
    if (!app.Open()) return 1;
    PuzzleRun run(HintController::WithHint());
    run.Open(level);
    run.Settle();
    for (const PuzzleRun::Move& step : steps) {
        if (run.ended()) break;
        run.Play(step);
    }
    const int frames = std::max(1, options.screenshotFrames);
    for (int i = 0; i < frames; ++i) {
        app.Step(1.0f / 60.0f);
        if (i + 1 < frames) app.Present();
    }
    return app.WriteScreenshot(options.screenshotPath) ? 0 : 1;
}

// Each shipped puzzle once the player has walked in, the board alone (no
// buttons), one window for all of them.
int LevelPictures(engine::DesktopOptions options, const std::string& folder) {
    options.sound = false;
    const std::vector<std::string> files = PuzzleScenes::ListedFiles(engine::Resources::Root());
    if (files.empty()) {
        std::cerr << "sluice: no shipped puzzles under " << engine::Resources::Root() << "\n";
        return 2;
    }
    // Each picture is named by its puzzle and must land in the folder itself;
    // what is refused is said before a window opens.
    int failures = 0;
    std::vector<std::pair<LevelFile::Data, std::string>> pictures;  // the puzzle as read, its picture
    for (const std::string& path : files) {
        const LevelFile::Result level = LevelFile::Load(path);
        if (!level.ok()) {
            std::cerr << "sluice: " << level.error << "\n";
            ++failures;
        } else if (!engine::FileIO::IsPlainFileName(level.data->name)) {
            std::cerr << "sluice: " << std::filesystem::path(path).filename().string() << ": name: '"
                      << engine::PrintableText(level.data->name) << "' is not a plain file name; no picture\n";
            ++failures;
        } else {
            pictures.emplace_back(*level.data, folder + "/" + level.data->name + ".png");
        }
    }
    if (pictures.empty()) return 1;
    engine::DesktopApp app(options);
    if (!app.Open()) return 1;
    for (const auto& [puzzle, picture] : pictures) {
        PuzzleRun run(HintController::WithHint());
        run.Open(puzzle);
        run.Settle();
        for (engine::Canvas* canvas : engine::World::Current().FindObjectsOfType<engine::Canvas>())
            canvas->gameObject().SetActive(false);
        for (int i = 0; i < kPictureFrames; ++i) {
            app.Step(1.0f / 60.0f);
            if (i + 1 < kPictureFrames) app.Present();
        }
        if (!app.WriteScreenshot(picture)) ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// A script played in the window, then `frames` more frames drawn and the
// last one written.
int SessionScreenshot(engine::DesktopOptions options, const std::string& scriptPath) {
    const std::optional<std::string> script = engine::FileIO::ReadFile(scriptPath);
    if (!script) {
        std::cerr << "sluice: --session: cannot read " << scriptPath << "\n";
        return 2;
    }
    std::string scratch = (std::filesystem::temp_directory_path() / "sluice-session-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) {
        std::cerr << "sluice: --session: no scratch folder\n";
        return 1;
    }
    engine::Paths::SetConfigFolder(scratch);
    engine::Paths::SetDataFolder(scratch);
    options.sound = false;
    int code = 1;
    engine::DesktopApp app(options);
    if (app.Open()) {
        SessionRunner::Options session;
        session.contentDir = engine::Resources::Root();
        SessionRunner runner(session);
        // The script is played on the window's screen, so the picture shows
        // what a player of that size would have seen laid out, not a resize.
        engine::Screen::SetSize(options.width, options.height);
        std::vector<SessionRunner::Command> commands;
        const auto exists = [&runner](const std::string& name) { return runner.SceneExists(name); };
        if (std::string problem = SessionRunner::Parse(*script, exists, &commands); !problem.empty()) {
            std::cerr << "sluice: --session: " << problem << "\n";
            code = 2;
        } else if (runner.RunAll(commands, std::cout, std::cerr) == 0) {
            const int frames = std::max(1, options.screenshotFrames);
            for (int i = 0; i < frames; ++i) {
                app.Step(1.0f / 60.0f);
                if (i + 1 < frames) app.Present();
            }
            code = app.WriteScreenshot(options.screenshotPath) ? 0 : 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::DesktopOptions options;
    std::string level;
    std::string moves;
    bool playMoves = false;
    std::string picturesFolder;
    std::string sessionScript;
    bool framesGiven = false;
    bool showUsage = false;
    const auto take = [](std::string& into) {
        return [&into](const std::string& value) {
            into = value;
            return std::string();
        };
    };
    engine::OptionParser parser;
    parser.Help()
        .Value("--level", take(level))
        .Value("--session", take(sessionScript))
        .Value("--level-pictures", take(picturesFolder))
        .Value("--moves", [&](const std::string& value) {
            moves = value;
            playMoves = true;
            return std::string();
        })
        .Value("--screenshot", take(options.screenshotPath))
        .Value("--frames", [&](const std::string& value) {
            framesGiven = true;
            return ParseInt(value, options.screenshotFrames, 1, 100000) ? std::string()
                                                                        : "--frames takes a number from 1 to 100000";
        })
        .Value("--size", [&](const std::string& v) {
            const size_t x = v.find('x');
            if (x == std::string::npos || !ParseInt(std::string_view(v).substr(0, x), options.width, 1, 16384) ||
                !ParseInt(std::string_view(v).substr(x + 1), options.height, 1, 16384))
                return std::string("--size takes WIDTHxHEIGHT, e.g. 1280x720");
            return std::string();
        })
        .Flag("--no-sound", [&] {
            options.sound = false;
            return std::string();
        })
        .Unknown([&](const std::string& word) {
            showUsage = true;
            return "unknown or incomplete option " + word;
        });
    if (const std::string problem = parser.Parse(args); !problem.empty()) {
        std::cerr << "sluice: " << problem << "\n" << (showUsage ? kUsage : "");
        return 2;
    }
    if (parser.help()) {
        std::cout << kUsage;
        return 0;
    }

    // A developer build runs from its build folder: use the repository's
    // content and the fonts the build copied, unless told otherwise.
    if (!std::getenv("SLUICE_CONTENT_DIR") && !engine::FileIO::Exists(engine::Resources::Root()))
        engine::Resources::SetRoot(SLUICE_CONTENT_DIR);
    options.fontFolders.emplace_back(SLUICE_FONTS_DIR);
    // The level pictures the build drew.
    engine::Resources::SetBuiltRootIfUnset(SLUICE_BUILT_CONTENT_DIR);

    if (!picturesFolder.empty()) return LevelPictures(options, picturesFolder);
    if (!sessionScript.empty()) {
        if (options.screenshotPath.empty()) {
            std::cerr << "sluice: --session needs --screenshot\n";
            return 2;
        }
        return SessionScreenshot(options, sessionScript);
    }

    if (playMoves && (options.screenshotPath.empty() || level.empty())) {
        std::cerr << "sluice: --moves needs --screenshot and --level\n";
        return 2;
    }
    if (framesGiven && options.screenshotPath.empty()) {
        std::cerr << "sluice: --frames needs --screenshot\n";
        return 2;
    }
    if (!options.screenshotPath.empty()) {
        if (const std::string problem = ScreenshotProblem(options.screenshotPath); !problem.empty()) {
            std::cerr << "sluice: " << problem << "\n";
            return 2;
        }
    }
    // A puzzle file is read once, here, on its way to the board; a refused
    // one is told in one line before a window opens.
    std::shared_ptr<const LevelFile::Data> levelFile;
    if (IsPuzzleFile(level)) {
        LevelFile::Result loaded = LevelFile::Load(level);
        if (!loaded.ok()) {
            std::cerr << "sluice: " << loaded.error << "\n";
            return 2;
        }
        levelFile = std::make_shared<const LevelFile::Data>(std::move(*loaded.data));
    }

    // The sounds are drawn while the window opens; with sound off no thread
    // draws them, and clips keep only the lengths the game keeps time by.
    if (options.sound) SoundBank::DrawAhead();
    else SoundBank::KeepLengthsOnly();
    for (const std::string& refused : BootScenes::RegisterGameScenes(engine::Resources::Root()))
        engine::Log::Warning(refused);
    if (!options.screenshotPath.empty() && (playMoves || levelFile)) {
        // A shipped puzzle by name is the one registered under it.
        const std::shared_ptr<const LevelFile::Data> played = levelFile ? levelFile : PuzzleScenes::PuzzleOf(level);
        if (!played) return NoLevelNamed(level);
        return PlayedScreenshot(options, *played, moves);
    }
    engine::World& world = engine::World::Current();
    std::string start = level.empty() ? BootScenes::kIntro : level;
    if (levelFile) {
        if (std::string problem = PuzzleScenes::Register(level, levelFile, &start, true); !problem.empty()) {
            std::cerr << "sluice: " << problem << "\n";
            return 2;
        }
    }
    if (!world.SceneExists(start)) return NoLevelNamed(start);
    engine::DesktopApp app(options);
    return app.Run(start);
}
