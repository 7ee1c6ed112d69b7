#include "engine/platform/desktop/DesktopApp.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenALAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/ForwardingDevices.h"
#include "engine/platform/desktop/DesktopInput.h"
#include "engine/platform/desktop/FramePacer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GLApi.h"
#include "engine/render/gl/GLRenderDevice.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"

namespace engine {

namespace {

// GLFW stays up from the first window to the end of the process: closing
// the last X connection and opening a new one races with servers that reset
// when their last client leaves (Xvfb does by default).
bool EnsureGlfw() {
    static bool ready = [] {
        if (!glfwInit()) return false;
        std::atexit(glfwTerminate);
        return true;
    }();
    return ready;
}

void OnGlfwError(int code, const char* text) { Log::Error("GLFW " + std::to_string(code) + ": " + text); }

}  // namespace

struct DesktopApp::Window {
    GLFWwindow* handle = nullptr;
    ~Window() {
        if (handle) glfwDestroyWindow(handle);
    }
};

DesktopApp::DesktopApp(DesktopOptions options) : options_(std::move(options)) {}

DesktopApp::~DesktopApp() {
    // The world may outlive us: give it back devices that need no window.
    RemoveForwardingDevices(World::Current(), renderer_, audio_);
    renderer_.reset();  // GL objects go while the context is still there
    audio_.reset();
    window_.reset();
}

std::vector<std::string> DesktopApp::DefaultFontFolders() {
    std::vector<std::string> folders;
    if (const char* env = std::getenv("SLUICE_FONTS_DIR"); env && *env) folders.emplace_back(env);
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path dir = exe.parent_path();
        for (const char* rel : {"fonts", "../fonts", "../../fonts"}) folders.push_back((dir / rel).lexically_normal().string());
    }
    std::string content = Resources::Root();
    if (!content.empty()) {
        folders.push_back(content + "/fonts");
        folders.push_back(content + "/../fonts");
    }
    folders.emplace_back("/usr/share/fonts/truetype/dejavu");
    folders.emplace_back("/usr/share/fonts/truetype/droid");
    return folders;
}

bool DesktopApp::Open() {
    if (window_) return true;
    glfwSetErrorCallback(OnGlfwError);
    if (!EnsureGlfw()) {
        Log::Error("No display: the window system could not be opened");
        return false;
    }
    window_ = std::make_unique<Window>();
    const bool screenshot = !options_.screenshotPath.empty();
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_VISIBLE, screenshot || !options_.visible ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    window_->handle = glfwCreateWindow(std::max(1, options_.width), std::max(1, options_.height),
                                       options_.title.c_str(), nullptr, nullptr);
    if (!window_->handle) {
        Log::Error("No OpenGL 3.3 window could be made");
        window_.reset();
        return false;
    }
    glfwMakeContextCurrent(window_->handle);
    glfwSwapInterval(options_.vsync && !screenshot ? 1 : 0);
    if (!gl::LoadFunctions(glfwGetProcAddress)) {
        window_.reset();
        return false;
    }
    std::vector<std::string> fonts = options_.fontFolders;
    for (std::string& f : DefaultFontFolders()) fonts.push_back(std::move(f));
    renderer_ = std::make_shared<GLRenderDevice>(fonts);
    if (!renderer_->ready()) {
        renderer_.reset();
        window_.reset();
        return false;
    }
    if (options_.sound) audio_ = OpenALAudioDevice::OpenOrNull();
    input_ = std::make_unique<DesktopInput>(World::Current().Get<InputSystem>());
    InstallCallbacks();
    InstallDevices();
    SyncScreen();
    return true;
}

const char* DesktopApp::audioDeviceName() const { return audio_ ? audio_->name() : "none"; }

void DesktopApp::InstallDevices() {
    World& world = World::Current();
    InstallForwardingDevices(world, renderer_, audio_);
    InputSystem& input = world.Get<InputSystem>();
    input.mousePresent = true;
    input_->Rebind(input);
}

void DesktopApp::InstallCallbacks() {
    GLFWwindow* w = window_->handle;
    glfwSetWindowUserPointer(w, this);
    static auto cursor = [](GLFWwindow* win) {
        double x = 0, y = 0;
        int ww = 0, wh = 0, fw = 0, fh = 0;
        glfwGetCursorPos(win, &x, &y);
        glfwGetWindowSize(win, &ww, &wh);
        glfwGetFramebufferSize(win, &fw, &fh);
        return DesktopInput::CursorToScreen(x, y, ww, wh, fw, fh);
    };
    glfwSetKeyCallback(w, [](GLFWwindow* win, int key, int, int action, int) {
        auto* self = static_cast<DesktopApp*>(glfwGetWindowUserPointer(win));
        self->input_->OnKey(key, action);
        if (key == GLFW_KEY_F11 && action == GLFW_PRESS) self->SetFullScreen(!self->fullScreen_);
    });
    glfwSetScrollCallback(w, [](GLFWwindow* win, double dx, double dy) {
        static_cast<DesktopApp*>(glfwGetWindowUserPointer(win))
            ->input_->OnScroll(Vec2(static_cast<float>(dx), static_cast<float>(dy)));
    });
    glfwSetMouseButtonCallback(w, [](GLFWwindow* win, int button, int action, int) {
        static_cast<DesktopApp*>(glfwGetWindowUserPointer(win))->input_->OnMouseButton(button, action, cursor(win));
    });
    glfwSetCursorPosCallback(w, [](GLFWwindow* win, double, double) {
        static_cast<DesktopApp*>(glfwGetWindowUserPointer(win))->input_->OnCursor(cursor(win));
    });
    glfwSetWindowFocusCallback(w, [](GLFWwindow* win, int focused) {
        if (!focused) static_cast<DesktopApp*>(glfwGetWindowUserPointer(win))->input_->OnFocusLost();
    });
}

void DesktopApp::SetFullScreen(bool on) {
    if (!window_ || on == fullScreen_) return;
    GLFWwindow* w = window_->handle;
    if (on) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) return;
        glfwGetWindowPos(w, &windowedX_, &windowedY_);
        glfwGetWindowSize(w, &windowedW_, &windowedH_);
        glfwSetWindowMonitor(w, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        glfwSetWindowMonitor(w, nullptr, windowedX_, windowedY_, std::max(1, windowedW_), std::max(1, windowedH_), 0);
    }
    // The swap interval belongs to the context but some drivers reset it on a mode change.
    glfwSwapInterval(options_.vsync && options_.screenshotPath.empty() ? 1 : 0);
    fullScreen_ = on;
    Screen::SetFullScreen(on);
}

void DesktopApp::SyncScreen() {
    // The game may ask for full screen itself; the new size counts this frame.
    if (Screen::fullScreen() != fullScreen_) SetFullScreen(Screen::fullScreen());
    int fw = 0, fh = 0;
    glfwGetFramebufferSize(window_->handle, &fw, &fh);
    // A minimised window has no pixels; keep the last size so layout stays sane.
    if (fw > 0 && fh > 0) Screen::SetSize(fw, fh);
    // Desktop windows have no notch or rounded corners.
    Screen::SetSafeArea(Rect());
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        int mmWide = 0, mmHigh = 0;
        glfwGetMonitorPhysicalSize(monitor, &mmWide, &mmHigh);
        const GLFWvidmode* mode = glfwGetVideoMode(monitor);
        float xs = 1, ys = 1;
        glfwGetWindowContentScale(window_->handle, &xs, &ys);
        if (mode && mmWide > 0) Screen::SetDpi(static_cast<float>(mode->width) / (static_cast<float>(mmWide) / 25.4f));
        else Screen::SetDpi(96.0f * xs);
    }
}

int DesktopApp::framebufferWidth() const {
    int w = 0, h = 0;
    if (window_) glfwGetFramebufferSize(window_->handle, &w, &h);
    return w;
}

int DesktopApp::framebufferHeight() const {
    int w = 0, h = 0;
    if (window_) glfwGetFramebufferSize(window_->handle, &w, &h);
    return h;
}

void DesktopApp::Step(float dt) {
    if (!window_) return;
    glfwMakeContextCurrent(window_->handle);
    InstallDevices();
    glfwPollEvents();
    GLFWgamepadstate state;
    const DesktopInput::PadState* pad = nullptr;
    DesktopInput::PadState padState;
    for (int j = GLFW_JOYSTICK_1; j <= GLFW_JOYSTICK_LAST && !pad; ++j) {
        if (glfwJoystickIsGamepad(j) && glfwGetGamepadState(j, &state)) {
            std::copy(std::begin(state.buttons), std::end(state.buttons), padState.buttons.begin());
            std::copy(std::begin(state.axes), std::end(state.axes), padState.axes.begin());
            pad = &padState;
        }
    }
    input_->OnPad(pad);
    SyncScreen();
    World::Current().Frame(dt);
}

bool DesktopApp::showing() const {
    return window_ && glfwGetWindowAttrib(window_->handle, GLFW_VISIBLE) == GLFW_TRUE &&
           glfwGetWindowAttrib(window_->handle, GLFW_ICONIFIED) == GLFW_FALSE;
}

int DesktopApp::refreshRate() const {
    if (!window_) return 0;
    GLFWmonitor* monitor = glfwGetWindowMonitor(window_->handle);
    if (!monitor) monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode ? mode->refreshRate : 0;
}

void DesktopApp::Present() {
    if (window_) glfwSwapBuffers(window_->handle);
}

std::vector<uint8_t> DesktopApp::ReadPixels() const {
    if (!renderer_) return {};
    return renderer_->ReadPixels(framebufferWidth(), framebufferHeight());
}

bool DesktopApp::WriteScreenshot(const std::string& path) const {
    const int w = framebufferWidth(), h = framebufferHeight();
    std::vector<uint8_t> pixels = ReadPixels();
    if (pixels.empty()) return false;
    // GL rows run from the bottom, PNG rows from the top; the picture is opaque.
    std::vector<uint8_t> rows(pixels.size());
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(&pixels[static_cast<size_t>(h - 1 - y) * stride], stride, &rows[static_cast<size_t>(y) * stride]);
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
        },
        &png, w, h, 4, rows.data(), static_cast<int>(stride));
    if (png.empty() || !FileIO::WriteFileAtomic(path, png)) {
        Log::Error("Screenshot could not be written to " + path);
        return false;
    }
    return true;
}

int DesktopApp::Run(const std::string& startScene) {
    if (!Open()) return 1;
    World& world = World::Current();
    if (!startScene.empty()) world.LoadSceneNow(startScene);

    if (!options_.screenshotPath.empty()) {
        const int frames = std::max(1, options_.screenshotFrames);
        auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            Step(1.0f / 60.0f);
            if (i + 1 < frames) Present();
        }
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        Log::Info("Screenshot: " + std::to_string(frames) + " frames, " + std::to_string(ms / frames) +
                  " ms per frame");
        return WriteScreenshot(options_.screenshotPath) ? 0 : 1;
    }

    double last = glfwGetTime();
    while (!glfwWindowShouldClose(window_->handle) && !World::Current().quitRequested) {
        if (!showing()) {
            // Nothing would be seen: draw nothing and sleep until the window
            // comes back (or is closed), and let the game see no time pass.
            glfwWaitEventsTimeout(0.25);
            last = glfwGetTime();
            continue;
        }
        const double start = glfwGetTime();
        // World::Frame clamps long pauses (a dragged window) itself.
        Step(static_cast<float>(start - last));
        last = start;
        const double swapStart = glfwGetTime();
        Present();
        const double end = glfwGetTime();
        const double wait = FramePacer::WaitSeconds(end - start, end - swapStart, refreshRate(), options_.vsync);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return 0;
}

}  // namespace engine
