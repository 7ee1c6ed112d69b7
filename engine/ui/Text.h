#pragma once
// A text label (UTF-8; "\n" breaks lines). Until the renderer measures with
// the real font, preferredWidth is an estimate from typical glyph widths of
// our sans-serif font (CJK characters a full em).
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text;
    std::string font;  // "" for the game's default font
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;

    float preferredWidth() const;
    float preferredHeight() const;

    void AppendDrawItems(std::vector<UIDrawItem>& out, float alpha) const override;
};

}  // namespace engine
