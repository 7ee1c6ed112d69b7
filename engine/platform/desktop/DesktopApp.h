#pragma once
// The desktop front end: a resizable GLFW window with vsync (F11 toggles
// full screen), the GL renderer and OpenAL sound installed in the current
// world, and the frame loop at the real frame time. Keyboard, the left mouse
// button (as a finger), the first game pad, the screen size and the safe
// area go to the engine each frame.
//
// Screenshot mode draws a fixed number of frames at 60 per second into a
// hidden window and writes the last one as a PNG, so it runs headless under
// Xvfb and gives the same picture every time.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class AudioDevice;
class DesktopInput;
class GLRenderDevice;

struct DesktopOptions {
    std::string title = "Sluice";
    int width = 1280, height = 720;  // window size (screen coordinates)
    bool vsync = true;
    bool sound = true;
    bool visible = true;  // a hidden window still draws (tests)
    // Screenshot mode when set.
    std::string screenshotPath;
    int screenshotFrames = 1;
    // Searched for fonts before the usual places (see DefaultFontFolders).
    std::vector<std::string> fontFolders;

    // A hidden, silent window without vsync, as tests and benchmarks draw in.
    static DesktopOptions Hidden(int width, int height, std::string fontFolder) {
        DesktopOptions options;
        options.width = width;
        options.height = height;
        options.visible = false;
        options.sound = false;
        options.vsync = false;
        options.fontFolders.push_back(std::move(fontFolder));
        return options;
    }
};

class DesktopApp {
public:
    explicit DesktopApp(DesktopOptions options = {});
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Opens the window and the devices and installs them in the current
    // world. False (logged) when there is no display or no GL 3.3 context.
    bool Open();
    // Opens if needed, builds `startScene` (none when empty) and runs until
    // the window closes or the game quits; in screenshot mode until the
    // picture is written. Returns the process exit code.
    int Run(const std::string& startScene);

    // One frame: events, input, screen size, then World::Frame(dt). The
    // picture stays in the back buffer until Present().
    void Step(float dt);
    void Present();
    // Whether the window can be seen: shown and not minimised. Run draws
    // no frame while it cannot.
    bool showing() const;
    // The refresh rate of the window's monitor (the primary one when
    // windowed) in Hz; 0 when unknown.
    int refreshRate() const;

    // The back buffer as drawn by the last Step: RGBA rows from the bottom.
    std::vector<uint8_t> ReadPixels() const;
    bool WriteScreenshot(const std::string& path) const;
    int framebufferWidth() const;
    int framebufferHeight() const;
    GLRenderDevice* renderer() const { return renderer_.get(); }
    // Where the window's events arrive (tests feed it as GLFW would).
    DesktopInput* input() const { return input_.get(); }
    const char* audioDeviceName() const;
    bool fullScreen() const { return fullScreen_; }
    void SetFullScreen(bool on);

    // Fonts beside the executable (fonts/, ../fonts, ../../fonts), in
    // $SLUICE_FONTS_DIR, under the content root, then Debian's own folders.
    static std::vector<std::string> DefaultFontFolders();

private:
    struct Window;
    void InstallCallbacks();
    // Puts our devices into the current world (again after a world reset).
    void InstallDevices();
    void SyncScreen();

    DesktopOptions options_;
    std::unique_ptr<Window> window_;
    // Shared with the world's subsystems through small forwarding devices,
    // so a world reset never leaves either side holding a dead device.
    std::shared_ptr<GLRenderDevice> renderer_;
    std::shared_ptr<AudioDevice> audio_;
    std::unique_ptr<DesktopInput> input_;
    bool fullScreen_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
};

}  // namespace engine
