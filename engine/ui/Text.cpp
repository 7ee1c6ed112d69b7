#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Utf8.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Advance in ems.
float Advance(uint32_t cp) {
    if (cp >= 0x2E80) return 1.0f;  // CJK and full-width forms
    if (cp == ' ') return 0.32f;
    if (cp == 'i' || cp == 'l' || cp == 'j' || cp == '.' || cp == ',' || cp == '\'' || cp == '!' || cp == '|' ||
        cp == ':' || cp == ';')
        return 0.3f;
    if (cp == 'm' || cp == 'w' || cp == 'M' || cp == 'W') return 0.85f;
    if (cp >= 'A' && cp <= 'Z') return 0.68f;
    if (cp >= '0' && cp <= '9') return 0.64f;
    return 0.58f;
}

}  // namespace

float Text::preferredWidth() const {
    float widest = 0, line = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodePoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else {
            line += Advance(cp);
        }
    }
    return std::max(widest, line) * fontSize;
}

float Text::preferredHeight() const {
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return static_cast<float>(lines) * fontSize * 1.15f * lineSpacing;
}

void Text::AppendDrawItems(std::vector<UIDrawItem>& out, float alpha) const {
    if (text.empty()) return;
    UIDrawItem item;
    item.kind = UIDrawItem::Kind::Text;
    item.rect = ScreenRect();
    item.color = color;
    item.color.a *= alpha;
    item.text = text;
    item.font = font;
    // Canvas units to pixels, as the rectangle was.
    const RectTransform* r = rectTransform();
    const Canvas* canvas = r ? r->rootCanvas() : nullptr;
    item.fontSize = fontSize * (canvas ? canvas->pixelScale() : 1.0f) * transform().lossyScale().y;
    item.alignment = alignment;
    out.push_back(std::move(item));
}

}  // namespace engine
