#include "game/board/LevelHudLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/BoardCamera.h"
#include "game/board/GameHud.h"

using engine::Rect;
namespace Screen = engine::Screen;
using engine::Vec2;

namespace {

// Places an element by its screen rectangle in pixels, whatever the canvas's
// scale: anchored at the canvas's lower-left corner.
void Place(engine::RectTransform* rect, Rect pixels, float scale) {
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0, 0);
    rect->anchoredPosition = Vec2(pixels.x / scale, pixels.y / scale);
    rect->sizeDelta = Vec2(pixels.width / scale, pixels.height / scale);
}

engine::Text* LabelOf(const engine::Button* button) {
    if (!button) return nullptr;
    for (const engine::Transform* child : button->transform().children())
        if (auto* text = child->gameObject().GetComponent<engine::Text>()) return text;
    return nullptr;
}

// The text's width in pixels at a font size in pixels (widths grow in
// proportion to the font size, whatever the canvas's scale).
float TextWidth(const engine::Text* text, float fontPixels) {
    if (!text || text->text.empty() || text->fontSize <= 0) return 0;
    return text->preferredWidth() / text->fontSize * fontPixels;
}

}  // namespace

float LevelHudLayout::MinTouchPixels(float dpi) {
    return kMinTouchMillimetres * std::max(dpi, kLowestDpi) / 25.4f;
}

void LevelHudLayout::ShowLegend(bool shown) {
    legendShown = shown;
    greeting = false;
    Layout();
}

void LevelHudLayout::Awake() { Layout(); }

void LevelHudLayout::Start() { Layout(); }

std::string LevelHudLayout::Texts() const {
    std::string all;
    for (const engine::Button* button : {undo.get(), restart.get(), help.get(), redo.get(), hint.get()})
        if (const engine::Text* label = LabelOf(button)) all += label->text + '\n';
    for (const engine::Text* text : {title.get(), legend.get()})
        if (text) all += text->text + '\n';
    return all;
}

void LevelHudLayout::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F1)) ShowLegend(!legendShown);
    // The walk-in counts its steps too; the player's own first step ends the greeting.
    if (greeting && legendShown && !Sokoban::GameHud::LevelOf(gameHud.get()).isEntering)
        if (const Sokoban::GameHud* hud = gameHud.get(); hud && hud->undoPositionIndex > 0) ShowLegend(false);
    const Rect safe = Screen::safeArea();
    if (Screen::width() != width_ || Screen::height() != height_ || Screen::dpi() != dpi_ || !(safe == safe_) ||
        legendShown != laidLegend_ || Texts() != laidTexts_)
        Layout();

    // A control that cannot be used should not look as if it could.
    for (engine::Button* button : {undo.get(), restart.get(), help.get(), redo.get(), hint.get()}) {
        if (!button) continue;
        const bool usable = button->IsInteractable();
        if (auto* image = button->GetComponent<engine::Image>()) image->color = usable ? kButtonColour : kDisabledColour;
        if (engine::Text* label = LabelOf(button)) label->color = usable ? kLabelColour : kDisabledLabelColour;
    }
}

void LevelHudLayout::Layout() {
    width_ = Screen::width();
    height_ = Screen::height();
    dpi_ = Screen::dpi();
    safe_ = Screen::safeArea();
    laidLegend_ = legendShown;
    laidTexts_ = Texts();
    const engine::Canvas* ui = canvas.get();
    const float scale = ui ? std::max(ui->pixelScale(), 1e-3f) : 1.0f;
    const Rect safe = safe_.width > 0 && safe_.height > 0
                          ? safe_
                          : Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_));

    // Sizes grow with big windows but never fall below a fingertip.
    const float shortSide = std::min(safe.width, safe.height);
    const float touch = std::max(MinTouchPixels(dpi_), 0.075f * shortSide);
    const float gap = std::round(touch * 0.25f);
    const float font = touch * 0.42f;
    const float pad = font * 0.7f;

    engine::Text* undoLabel = LabelOf(undo.get());
    engine::Text* restartLabel = LabelOf(restart.get());
    engine::Text* helpLabel = LabelOf(help.get());
    const float helpWidth = help ? touch : 0;
    const float redoWidth = redo ? touch : 0;
    const float hintWidth = hint ? touch : 0;
    // What the two wide buttons may take between the margins and the squares.
    const float room = std::max(0.0f, safe.width - 6 * gap - helpWidth - redoWidth - hintWidth);
    const auto buttonWidth = [&](const engine::Text* label) {
        return std::clamp(TextWidth(label, font) + 2 * pad, touch, std::max(touch, room * 0.5f));
    };
    const float undoWidth = undo ? buttonWidth(undoLabel) : 0;
    const float restartWidth = restart ? buttonWidth(restartLabel) : 0;
    // Labels shrink to their buttons rather than spill over a neighbour.
    const auto fitFont = [&](const engine::Text* label, float width) {
        const float wanted = TextWidth(label, font);
        return wanted > width - pad ? font * std::max(0.4f, (width - pad) / std::max(wanted, 1.0f)) : font;
    };

    const float top = safe.yMax() - gap;
    const float rowBottom = top - touch;
    const Rect undoRect(safe.x + gap, rowBottom, undoWidth, touch);
    const Rect helpRect(undoRect.xMax() + gap, rowBottom, helpWidth, touch);
    const Rect restartRect(safe.xMax() - gap - restartWidth, rowBottom, restartWidth, touch);
    const Rect redoRect(helpRect.xMax() + gap, rowBottom, redoWidth, touch);
    const Rect hintRect(restartRect.x - gap - hintWidth, rowBottom, hintWidth, touch);
    float bottom = rowBottom;
    for (auto [button, rect] : {std::pair{redo.get(), redoRect}, std::pair{hint.get(), hintRect}}) {
        if (!button) continue;
        Place(button->GetComponent<engine::RectTransform>(), rect, scale);
        if (engine::Text* label = LabelOf(button)) label->fontSize = fitFont(label, rect.width) / scale;
    }

    if (engine::Button* b = undo.get()) {
        Place(b->GetComponent<engine::RectTransform>(), undoRect, scale);
        if (undoLabel) undoLabel->fontSize = fitFont(undoLabel, undoWidth) / scale;
    }
    if (engine::Button* b = help.get()) {
        Place(b->GetComponent<engine::RectTransform>(), helpRect, scale);
        if (helpLabel) helpLabel->fontSize = font / scale;
    }
    if (engine::Button* b = restart.get()) {
        Place(b->GetComponent<engine::RectTransform>(), restartRect, scale);
        if (restartLabel) restartLabel->fontSize = fitFont(restartLabel, restartWidth) / scale;
    }

    if (engine::Text* name = title.get()) {
        const float left = (redo ? redoRect.xMax() : help ? helpRect.xMax() : undoRect.xMax()) + gap;
        const float right = (hint ? hintRect.x : restartRect.x) - gap;
        const float wanted = TextWidth(name, font);
        Rect line;
        float size = font;
        if (wanted <= right - left) {
            line = Rect(left, rowBottom, right - left, touch);
        } else {
            // Its own line under the buttons, shrunk to the width if need be.
            const float across = safe.width - 2 * gap;
            size = wanted > across ? font * std::max(0.5f, across / wanted) : font;
            line = Rect(safe.x + gap, rowBottom - gap * 0.5f - size * 1.4f, across, size * 1.4f);
            bottom = line.y;
        }
        Place(name->GetComponent<engine::RectTransform>(), line, scale);
        name->fontSize = size / scale;
    }

    if (engine::Text* text = legend.get()) {
        text->gameObject().SetActive(legendShown);
        if (legendShown) {
            const float across = safe.width - 2 * gap;
            float size = font * 0.8f;
            const float wanted = TextWidth(text, size);
            if (wanted > across) size *= std::max(0.3f, across / wanted);
            text->fontSize = size / scale;
            const float tall = text->preferredHeight() * scale + gap;
            const Rect block(safe.x + gap, bottom - gap - tall, across, tall);
            Place(text->GetComponent<engine::RectTransform>(), block, scale);
            bottom = block.y;
        }
    }

    // The camera frames the board below the band.
    if (BoardCamera* camera = boardCamera.get()) {
        camera->canvas = nullptr;
        camera->topReserve = static_cast<float>(height_) - bottom + gap;
        camera->sideMargin = std::max(0.03f, (safe.x + gap * 0.5f) / static_cast<float>(std::max(width_, 1)));
        camera->bottomMargin = std::max(0.04f, (safe.y + gap * 0.5f) / static_cast<float>(std::max(height_, 1)));
        camera->Frame();
    }
}
