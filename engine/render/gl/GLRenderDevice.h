#pragma once
// The OpenGL renderer of the desktop (GL 3.3 core) and the web (WebGL 2):
// meshes with their materials under the scene's lights, sprites, particle
// billboards and the screen-space user interface over them. It needs a
// current context whose functions are loaded (gl::LoadFunctions) for its
// whole life; the platform creates it after the window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

class GLRenderDevice : public RenderDevice {
public:
    // Fonts are looked for in each folder in turn (see GLFontAtlas).
    explicit GLRenderDevice(const std::vector<std::string>& fontFolders);
    ~GLRenderDevice() override;
    GLRenderDevice(const GLRenderDevice&) = delete;
    GLRenderDevice& operator=(const GLRenderDevice&) = delete;

    const char* name() const override { return "opengl"; }
    void Render(const RenderFrame& frame) override;

    // Shaders built and the primary font found.
    bool ready() const;
    bool hasFonts() const;
    bool hasFallbackFont() const;
    // Reads the fonts again from the same folders, e.g. once a font that was
    // fetched later has arrived; glyphs drawn so far are drawn again.
    void ReloadFonts();

    // The frame last drawn, before it is shown: RGBA, rows from the bottom.
    std::vector<uint8_t> ReadPixels(int width, int height) const;
    // Waits until the GPU has drawn everything asked of it (for timing).
    void Finish() const;

    struct Stats {
        int drawCalls = 0;
        int meshes = 0;   // mesh renderers drawn
        int culled = 0;   // mesh and sprite renderers outside every camera's view
        int glyphs = 0;
    };
    const Stats& lastFrameStats() const { return stats_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    Stats stats_;
};

}  // namespace engine
