#pragma once
// The browser front end: a WebGL 2 context on the page's canvas, the same GL
// renderer as the desktop, the frame loop on the display's refresh
// (requestAnimationFrame), touches, mouse, keyboard, game pads and the back
// gesture fed to the engine, the canvas kept at the window's size in device
// pixels, the safe area from the page's CSS, and sound that starts with the
// first touch or key (browsers allow audio only then; the null device plays
// until that moment). A hidden tab runs no frames, and the first frame after
// it sees one frame's step, not the time spent away.
//
// The player's files live in persistent browser storage (WebStorage); the
// page (apps/web) waits for it before it starts the app.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/web/WebInput.h"

namespace engine {

class AudioDevice;
class GLRenderDevice;

struct WebOptions {
    std::string canvas = "#canvas";  // CSS selector
    bool sound = true;
    std::vector<std::string> fontFolders;
};

class WebApp {
public:
    explicit WebApp(WebOptions options = {});
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Creates the WebGL 2 context and the renderer and installs the event
    // callbacks. False (logged) when the browser has no WebGL 2.
    bool Open();
    // Builds `startScene` and hands the frame loop to the browser; returns at
    // once (the page keeps running). False when Open failed.
    bool Run(const std::string& startScene);

    // Called after every frame, for the page's own per-frame work.
    void SetAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }

    // One frame of `dt` seconds: input, screen, World::Frame.
    void Step(float dt);
    GLRenderDevice* renderer() const { return renderer_.get(); }
    const WebInput::CanvasBox& canvasBox() const { return box_; }
    // Opens the sound device if it is not open yet (inside a user gesture).
    void StartSound();
    // How long the last frames took to update and submit, oldest first (ms).
    std::vector<float> recentFrameMilliseconds() const;

private:
    static void Tick(void* self);
    void InstallCallbacks();
    void SyncCanvas();
    void OnVisibility(bool hidden);

    WebOptions options_;
    int context_ = 0;
    std::shared_ptr<GLRenderDevice> renderer_;
    std::shared_ptr<AudioDevice> audio_;
    bool soundStarted_ = false;
    std::unique_ptr<WebInput> input_;
    WebInput::CanvasBox box_;
    std::function<void()> afterFrame_;
    double lastTime_ = 0;
    bool freshStart_ = true;  // the next frame takes one display frame's step
    bool hidden_ = false;
    std::string lastDrawnScene_;
    static constexpr size_t kFrameTimes = 240;
    std::vector<float> frameMs_;
    size_t frameCount_ = 0;
};

}  // namespace engine
