#include "engine/platform/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/openal/OpenALAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/ForwardingDevices.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GLApi.h"
#include "engine/render/gl/GLRenderDevice.h"
#include "engine/scene/World.h"

// The canvas's place and size in the page and the safe area insets, all in
// CSS pixels, into out[0..9]: left, top, width, height, devicePixelRatio,
// insets top, right, bottom, left, and 1 on a touch-first device. The
// drawing buffer is resized to the CSS size in device pixels here.
EM_JS(void, sluice_web_measure, (const char* selector, double* out), {
    var canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return;
    var box = canvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(box.width * ratio));
    var h = Math.max(1, Math.round(box.height * ratio));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    var inset = [0, 0, 0, 0];
    var probe = document.getElementById('safe-area');
    if (probe) {
        var style = getComputedStyle(probe);
        inset = [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft].map(function(v) {
            return parseFloat(v) || 0;
        });
    }
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
    var values = [box.left, box.top, box.width, box.height, ratio, inset[0], inset[1], inset[2], inset[3], coarse];
    for (var i = 0; i < values.length; i++) HEAPF64[(out >> 3) + i] = values[i];
});

// The back gesture: one history entry of our own that the game takes back
// each time the player goes back, so the page stays and the game sees Escape.
EM_JS(void, sluice_web_hold_history, (), {
    if (!window.history || !history.pushState) return;
    var ours = function() { return history.state && history.state.sluice; };
    if (!ours()) history.pushState({ sluice: true }, "");
    window.addEventListener('popstate', function() {
        if (ours()) return;
        history.pushState({ sluice: true }, "");
        Module['_sluice_web_back']();
    });
});

// Marks the first frame drawn in each scene for the page and for timing.
EM_JS(void, sluice_web_scene_drawn, (const char* name), {
    var scene = UTF8ToString(name);
    if (window.performance && performance.mark) performance.mark('sluice-scene:' + scene);
    if (Module['onSceneDrawn']) Module['onSceneDrawn'](scene);
});

namespace engine {

namespace {

WebApp* g_app = nullptr;
WebInput* g_input = nullptr;

Vec2 TouchPoint(const EmscriptenTouchPoint& t, const WebInput::CanvasBox& box) {
    return WebInput::PageToScreen(static_cast<double>(t.clientX), static_cast<double>(t.clientY), box);
}

Vec2 MousePoint(const EmscriptenMouseEvent& e, const WebInput::CanvasBox& box) {
    return WebInput::PageToScreen(static_cast<double>(e.clientX), static_cast<double>(e.clientY), box);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* app = static_cast<WebApp*>(user);
    if (!g_input) return EM_TRUE;
    const WebInput::CanvasBox& box = app->canvasBox();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: g_input->OnTouchStart(t.identifier, TouchPoint(t, box)); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: g_input->OnTouchMove(t.identifier, TouchPoint(t, box)); break;
            case EMSCRIPTEN_EVENT_TOUCHEND: g_input->OnTouchEnd(t.identifier, TouchPoint(t, box)); break;
            default: g_input->OnTouchCancel(t.identifier); break;
        }
    }
    // Browsers let sound start only inside the end of a touch, not its start.
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) app->StartSound();
    // Handled: no scrolling, zooming or the mouse events browsers make up.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* app = static_cast<WebApp*>(user);
    if (!g_input) return EM_FALSE;
    const Vec2 at = MousePoint(*e, app->canvasBox());
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            g_input->OnMouseButton(e->button, true, at);
            app->StartSound();
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP: g_input->OnMouseButton(e->button, false, at); return EM_FALSE;
        default: g_input->OnMouseMove(at); return EM_FALSE;
    }
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    if (!g_input) return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const bool ours = g_input->OnKey(e->code, down, e->repeat, e->ctrlKey || e->altKey || e->metaKey);
    if (down && !e->repeat) static_cast<WebApp*>(user)->StartSound();
    return ours ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    if (g_input) g_input->OnFocusLost();
    return EM_FALSE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    if (g_input) g_input->OnWheel(e->deltaX, e->deltaY, static_cast<int>(e->deltaMode));
    // The page never zooms or scrolls under the game.
    return EM_TRUE;
}

void ReadPad(WebInput& input) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        input.OnPad(nullptr);
        return;
    }
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
        // Only the standard mapping says which button is which.
        if (std::strcmp(pad.mapping, "standard") != 0) continue;
        WebInput::PadState state;
        for (int b = 0; b < std::min<int>(pad.numButtons, static_cast<int>(state.buttons.size())); ++b)
            state.buttons[static_cast<size_t>(b)] = pad.digitalButton[b] != 0;
        for (int a = 0; a < std::min<int>(pad.numAxes, static_cast<int>(state.axes.size())); ++a)
            state.axes[static_cast<size_t>(a)] = static_cast<float>(pad.axis[a]);
        input.OnPad(&state);
        return;
    }
    input.OnPad(nullptr);
}

}  // namespace

WebApp::WebApp(WebOptions options) : options_(std::move(options)) {}

WebApp::~WebApp() {
    RemoveForwardingDevices(World::Current(), renderer_, audio_);
    if (g_app == this) {
        g_app = nullptr;
        g_input = nullptr;
    }
    renderer_.reset();
    if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebApp::Open() {
    if (renderer_) return true;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_TRUE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    context_ = emscripten_webgl_create_context(options_.canvas.c_str(), &attributes);
    if (context_ <= 0) {
        Log::Error("This browser has no WebGL 2");
        context_ = 0;
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    gl::LoadFunctions(nullptr);
    renderer_ = std::make_shared<GLRenderDevice>(options_.fontFolders);
    if (!renderer_->ready()) {
        renderer_.reset();
        return false;
    }
    // Silent until the first touch or key lets the page make sound.
    audio_ = std::make_shared<NullAudioDevice>();
    input_ = std::make_unique<WebInput>(World::Current().Get<InputSystem>());
    g_app = this;
    g_input = input_.get();
    InstallCallbacks();
    InstallForwardingDevices(World::Current(), renderer_, audio_);
    SyncCanvas();
    return true;
}

void WebApp::StartSound() {
    if (soundStarted_ || !options_.sound) return;
    soundStarted_ = true;
    // The voices carry on where the silent device had them.
    audio_ = OpenALAudioDevice::OpenOrNull();
    Log::Info(std::string("Sound: ") + audio_->name());
}

void WebApp::InstallCallbacks() {
    const char* canvas = options_.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouse);
    // Drags go on, and end, outside the canvas too.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(canvas, this, EM_TRUE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, [](int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        static_cast<WebApp*>(user)->OnVisibility(e->hidden);
        return EM_FALSE;
    });
    sluice_web_hold_history();
}

void WebApp::OnVisibility(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
        if (input_) input_->OnFocusLost();
        emscripten_pause_main_loop();
    } else {
        freshStart_ = true;
        emscripten_resume_main_loop();
    }
}

void WebApp::SyncCanvas() {
    double m[10] = {0, 0, 1, 1, 1, 0, 0, 0, 0, 0};
    sluice_web_measure(options_.canvas.c_str(), m);
    const double ratio = m[4] > 0 ? m[4] : 1.0;
    box_.left = m[0];
    box_.top = m[1];
    box_.cssWidth = std::max(1.0, m[2]);
    box_.cssHeight = std::max(1.0, m[3]);
    box_.pixelWidth = std::max(1, static_cast<int>(std::lround(m[2] * ratio)));
    box_.pixelHeight = std::max(1, static_cast<int>(std::lround(m[3] * ratio)));
    Screen::SetSize(box_.pixelWidth, box_.pixelHeight);
    // CSS pixels are 1/96 inch on a desktop; phones lay out about 160 to the inch.
    Screen::SetDpi(static_cast<float>((m[9] != 0 ? 160.0 : 96.0) * ratio));
    const double sx = box_.pixelWidth / box_.cssWidth, sy = box_.pixelHeight / box_.cssHeight;
    const double top = m[5] * sy, right = m[6] * sx, bottom = m[7] * sy, left = m[8] * sx;
    if (top == 0 && right == 0 && bottom == 0 && left == 0) {
        Screen::SetSafeArea(Rect());
    } else {
        Screen::SetSafeArea(Rect(static_cast<float>(left), static_cast<float>(bottom),
                                 static_cast<float>(box_.pixelWidth - left - right),
                                 static_cast<float>(box_.pixelHeight - top - bottom)));
    }
}

void WebApp::Step(float dt) {
    World& world = World::Current();
    InstallForwardingDevices(world, renderer_, audio_);
    input_->Rebind(world.Get<InputSystem>());
    InputSystem& input = world.Get<InputSystem>();
    input.touchSupported = true;
    input.mousePresent = true;
    ReadPad(*input_);
    SyncCanvas();
    world.Frame(dt);
}

void WebApp::Tick(void* self) {
    auto* app = static_cast<WebApp*>(self);
    if (app->hidden_) return;
    const double now = emscripten_get_now();
    // A tab coming back, or the very first frame, takes one display frame.
    double dt = app->freshStart_ ? 1.0 / 60.0 : (now - app->lastTime_) / 1000.0;
    app->freshStart_ = false;
    app->lastTime_ = now;
    dt = std::max(0.0, dt);
    app->Step(static_cast<float>(dt));
    const float took = static_cast<float>(emscripten_get_now() - now);
    if (app->frameMs_.size() < kFrameTimes) app->frameMs_.push_back(took);
    else app->frameMs_[app->frameCount_ % kFrameTimes] = took;
    ++app->frameCount_;
    World& world = World::Current();
    if (world.activeSceneName() != app->lastDrawnScene_) {
        app->lastDrawnScene_ = world.activeSceneName();
        sluice_web_scene_drawn(app->lastDrawnScene_.c_str());
    }
    if (app->afterFrame_) app->afterFrame_();
    if (world.quitRequested) emscripten_cancel_main_loop();
}

std::vector<float> WebApp::recentFrameMilliseconds() const {
    if (frameMs_.size() < kFrameTimes) return frameMs_;
    std::vector<float> out;
    for (size_t i = 0; i < kFrameTimes; ++i) out.push_back(frameMs_[(frameCount_ + i) % kFrameTimes]);
    return out;
}

bool WebApp::Run(const std::string& startScene) {
    if (!Open()) return false;
    World& world = World::Current();
    if (!startScene.empty()) world.LoadSceneNow(startScene);
    lastTime_ = emscripten_get_now();
    freshStart_ = true;
    // 0 frames per second: the browser's animation frames, at the display's rate.
    emscripten_set_main_loop_arg(&WebApp::Tick, this, 0, EM_FALSE);
    return true;
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void sluice_web_back() {
    if (engine::g_input) engine::g_input->OnBack();
}
