#pragma once
// The window or display the game draws to, as the platform reports it.
// Headless runs see a 1280 x 720 landscape screen at 96 dpi with no notch.
// The safe area follows the full screen until the platform sets one.
#include "engine/render/Rect.h"

namespace engine {

class Screen {
public:
    Screen() = delete;
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
    static bool fullScreen();

    // Platform side (and tests).
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    // Clipped to the screen; an empty rectangle means "the whole screen".
    static void SetSafeArea(Rect area);
    // Requested by the game (F11); the desktop front end applies it.
    static void SetFullScreen(bool fullScreen);
};

}  // namespace engine
