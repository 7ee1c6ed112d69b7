#pragma once
// Lays out the puzzle screen's controls from the screen itself: its size, its
// safe area (notches, rounded corners) and its density. Buttons are at least
// a fingertip wide in millimetres, never overlap each other, and sit in a band
// at the top that the board camera keeps clear, so no control covers a cell.
// The band holds, left to right, Undo, the "?" that shows the legend, the
// puzzle's name and Restart; when the name does not fit between them it gets
// its own line below, and the legend, while shown, a block under that.
// Buttons that cannot be used look plainly so (grey, with grey text).
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class BoardCamera;
namespace Sokoban {
class GameHud;
}

class LevelHudLayout : public engine::Component {
public:
    static constexpr float kMinTouchMillimetres = 9.0f;
    // Below this the platform's figure is not believed (some report 0 or 72
    // for a screen they know nothing about).
    static constexpr float kLowestDpi = 96.0f;

    static constexpr engine::Color kButtonColour{0.2f, 0.36f, 0.5f, 0.92f};
    static constexpr engine::Color kDisabledColour{0.32f, 0.33f, 0.35f, 0.75f};
    static constexpr engine::Color kLabelColour{1, 1, 1, 1};
    static constexpr engine::Color kDisabledLabelColour{0.62f, 0.63f, 0.65f, 1};

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Button> undo, restart, help;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> legend;
    engine::Ref<BoardCamera> boardCamera;
    bool legendShown = false;
    // Shown as a greeting: it goes once the player has taken a step.
    bool greeting = false;
    engine::Ref<Sokoban::GameHud> gameHud;

    // The smallest size a control may have on this screen, in pixels.
    static float MinTouchPixels(float dpi);

    void ShowLegend(bool shown);
    // Lays out now for the current screen.
    void Layout();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // What the last layout was made for.
    int width_ = -1, height_ = -1;
    float dpi_ = 0;
    engine::Rect safe_;
    bool laidLegend_ = false;
    std::string laidTexts_;  // labels change with the language
    std::string Texts() const;
};
