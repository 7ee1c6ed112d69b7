#include "engine/render/gl/GLFontAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/storage/FileIO.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace engine::gl {

struct GLFontAtlas::Face {
    std::string bytes;  // stb_truetype reads from here for the face's life
    stbtt_fontinfo info{};
};

namespace {

// Scripts written without spaces may break a line between any two characters.
bool BreaksAnywhere(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

}  // namespace

GLFontAtlas::GLFontAtlas() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    std::vector<uint8_t> clear(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLFontAtlas::~GLFontAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool GLFontAtlas::Load(const std::vector<std::string>& folders) {
    const char* files[2] = {kPrimaryFile, kFallbackFile};
    for (int f = 0; f < 2; ++f) {
        for (const std::string& folder : folders) {
            if (folder.empty()) continue;
            std::string path = folder + "/" + files[f];
            if (!FileIO::IsRegularFile(path)) continue;
            auto bytes = FileIO::ReadFile(path);
            if (!bytes) continue;
            auto face = std::make_unique<Face>();
            face->bytes = std::move(*bytes);
            const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
            int offset = stbtt_GetFontOffsetForIndex(data, 0);
            if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) {
                Log::Warning("Font " + path + " could not be read");
                continue;
            }
            faces_[f] = std::move(face);
            break;
        }
        if (!faces_[f]) Log::Warning(std::string("Font ") + files[f] + " not found; text in some languages will not show");
    }
    Reset();
    return hasPrimary();
}

void GLFontAtlas::Reset() {
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
}

int GLFontAtlas::PixelSize(float fontSize) const {
    return std::clamp(static_cast<int>(std::lround(fontSize)), 1, 256);
}

bool GLFontAtlas::Pack(int width, int height, int& x, int& y) {
    if (width > kAtlasSize || height > kAtlasSize) return false;
    if (shelfX_ + width > kAtlasSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

const GLFontAtlas::Glyph* GLFontAtlas::Get(uint32_t codePoint, int pixelSize) {
    int faceIndex = 0, glyphIndex = 0;
    for (int f = 0; f < 2; ++f) {
        if (!faces_[f]) continue;
        int g = stbtt_FindGlyphIndex(&faces_[f]->info, static_cast<int>(codePoint));
        if (g != 0) {
            faceIndex = f;
            glyphIndex = g;
            break;
        }
    }
    if (!faces_[faceIndex]) {
        static const Glyph none;
        return &none;
    }
    uint64_t key = (static_cast<uint64_t>(faceIndex) << 60) | (static_cast<uint64_t>(pixelSize) << 32) |
                   static_cast<uint32_t>(glyphIndex);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;

    const stbtt_fontinfo& info = faces_[faceIndex]->info;
    float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    Glyph glyph;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyphIndex, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        // A clear border around each glyph keeps neighbours out of its filtered edge.
        int ax = 0, ay = 0;
        if (!Pack(w + 2, h + 2, ax, ay)) return nullptr;
        std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h));
        stbtt_MakeGlyphBitmap(&info, coverage.data(), w, h, w, scale, scale, glyphIndex);
        std::vector<uint8_t> rgba(static_cast<size_t>(w + 2) * static_cast<size_t>(h + 2) * 4, 0);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                uint8_t* p = &rgba[(static_cast<size_t>(row + 1) * static_cast<size_t>(w + 2) + static_cast<size_t>(col + 1)) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = coverage[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)];
            }
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, w + 2, h + 2, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const float inv = 1.0f / static_cast<float>(kAtlasSize);
        glyph.u0 = static_cast<float>(ax + 1) * inv;
        glyph.v0 = static_cast<float>(ay + 1) * inv;
        glyph.u1 = static_cast<float>(ax + 1 + w) * inv;
        glyph.v1 = static_cast<float>(ay + 1 + h) * inv;
        glyph.x0 = static_cast<float>(x0);
        glyph.x1 = static_cast<float>(x1);
        glyph.y0 = static_cast<float>(-y1);  // stb's y grows downwards
        glyph.y1 = static_cast<float>(-y0);
        glyph.empty = false;
    }
    return &glyphs_.emplace(key, glyph).first->second;
}

float GLFontAtlas::MeasureWidth(const std::string& text, float fontSize) {
    int px = PixelSize(fontSize);
    float widest = 0, line = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodePoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        if (const Glyph* g = Get(cp, px)) line += g->advance;
    }
    return std::max(widest, line);
}

bool GLFontAtlas::Layout(const UIDrawItem& item, std::vector<Quad>& out) {
    if (!hasPrimary() || item.text.empty()) return true;
    const int px = PixelSize(item.fontSize);
    const stbtt_fontinfo& primary = faces_[0]->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&primary, static_cast<float>(px));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&primary, &ascent, &descent, &gap);
    const float lineHeight = static_cast<float>(ascent - descent + gap) * scale;
    const float maxWidth = item.rect.width > 0 ? item.rect.width + 0.5f : 1e30f;

    struct Placed {
        const Glyph* glyph;
        float x;
    };
    struct Line {
        std::vector<Placed> glyphs;
        float width = 0;
    };
    std::vector<Line> lines(1);
    // The last place the current line may break: glyphs kept before it, its
    // width there, and the first glyph of the next line (spaces at a break
    // are dropped).
    size_t keep = 0, resume = 0;
    float keepWidth = 0;
    bool hasBreak = false, prevSpace = false;
    float pen = 0;

    for (size_t i = 0; i < item.text.size();) {
        uint32_t cp = NextCodePoint(item.text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.emplace_back();
            pen = 0;
            hasBreak = prevSpace = false;
            continue;
        }
        const bool space = cp == ' ' || cp == '\t';
        const Glyph* g = Get(cp == '\t' ? ' ' : cp, px);
        if (!g) return false;
        const float advance = cp == '\t' ? g->advance * 4 : g->advance;
        Line* line = &lines.back();
        if (space) {
            if (!prevSpace && !line->glyphs.empty()) {
                keep = line->glyphs.size();
                keepWidth = pen;
                hasBreak = true;
            }
            line->glyphs.push_back({g, pen});
            pen += advance;
            resume = line->glyphs.size();
            prevSpace = true;
            continue;
        }
        if (!prevSpace && BreaksAnywhere(cp) && !line->glyphs.empty()) {
            keep = resume = line->glyphs.size();
            keepWidth = pen;
            hasBreak = true;
        }
        if (hasBreak && pen + advance > maxWidth) {
            std::vector<Placed> carried(line->glyphs.begin() + static_cast<std::ptrdiff_t>(resume), line->glyphs.end());
            const float shift = carried.empty() ? pen : carried.front().x;
            line->glyphs.resize(keep);
            line->width = keepWidth;
            lines.emplace_back();
            line = &lines.back();
            for (Placed p : carried) line->glyphs.push_back({p.glyph, p.x - shift});
            pen -= shift;
            hasBreak = false;
        }
        line->glyphs.push_back({g, pen});
        pen += advance;
        line->width = pen;
        prevSpace = false;
    }

    const Rect& r = item.rect;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = r.yMax();
    switch (item.alignment) {
        case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight:
            top = r.y + (r.height + blockHeight) * 0.5f;
            break;
        case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight:
            top = r.y + blockHeight;
            break;
        default: break;
    }
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float x = r.x;
        switch (item.alignment) {
            case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter:
                x = r.x + (r.width - line.width) * 0.5f;
                break;
            case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight:
                x = r.xMax() - line.width;
                break;
            default: break;
        }
        // Whole pixels keep glyphs as sharp as they were rasterized.
        x = std::round(x);
        float baseline = std::round(top - static_cast<float>(ascent) * scale - lineHeight * static_cast<float>(n));
        for (const Placed& p : line.glyphs) {
            const Glyph& g = *p.glyph;
            if (g.empty) continue;
            float gx = x + std::round(p.x);
            out.push_back({gx + g.x0, baseline + g.y0, gx + g.x1, baseline + g.y1, g.u0, g.v1, g.u1, g.v0});
        }
    }
    return true;
}

}  // namespace engine::gl
