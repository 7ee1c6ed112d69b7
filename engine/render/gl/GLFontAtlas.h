#pragma once
// Text for the GL renderer: DejaVu Sans with Droid Sans Fallback for the
// characters it lacks (Chinese, Japanese, Korean), rasterized with
// stb_truetype on first use into one atlas texture and kept there. Layout
// follows the UI's text rules: "\n" breaks lines, words wrap to the label's
// width, and the block sits in its rectangle as the alignment says.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/UIDrawItem.h"
#include "engine/render/gl/GLApi.h"

namespace engine::gl {

class GLFontAtlas {
public:
    static constexpr const char* kPrimaryFile = "DejaVuSans.ttf";
    static constexpr const char* kFallbackFile = "DroidSansFallbackFull.ttf";
    static constexpr int kAtlasSize = 1024;

    // One glyph to draw, in screen pixels (y up) and atlas coordinates.
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };

    GLFontAtlas();
    ~GLFontAtlas();
    GLFontAtlas(const GLFontAtlas&) = delete;
    GLFontAtlas& operator=(const GLFontAtlas&) = delete;

    // Looks for each font file in the folders in turn. True when the primary
    // font loaded; the fallback is optional (CJK text then shows boxes).
    bool Load(const std::vector<std::string>& folders);
    bool hasPrimary() const { return faces_[0] != nullptr; }
    bool hasFallback() const { return faces_[1] != nullptr; }

    // Appends the quads of a text item. False when the atlas filled up part
    // way: the caller draws what it has, calls Reset() and lays out again.
    bool Layout(const UIDrawItem& item, std::vector<Quad>& out);
    // Forgets every cached glyph (the texture is reused).
    void Reset();
    // Width in pixels of the widest line, unwrapped (for tests and tools).
    float MeasureWidth(const std::string& text, float fontSize);

    GLuint texture() const { return texture_; }
    int cachedGlyphs() const { return static_cast<int>(glyphs_.size()); }

private:
    struct Face;
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box from the pen on the baseline, y up
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
        bool empty = true;
    };
    // Null when the atlas is full.
    const Glyph* Get(uint32_t codePoint, int pixelSize);
    bool Pack(int width, int height, int& x, int& y);
    int PixelSize(float fontSize) const;

    std::unique_ptr<Face> faces_[2];
    std::unordered_map<uint64_t, Glyph> glyphs_;
    GLuint texture_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace engine::gl
