#pragma once
// The window or display the game draws to, as the platform reports it.
// Headless runs see a 1280 x 720 landscape screen at 96 dpi with no notch.
// The safe area follows the full screen until the platform sets one.
#include "engine/render/Rect.h"

namespace engine {

namespace Screen {

inline constexpr int kDefaultWidth = 1280;
inline constexpr int kDefaultHeight = 720;

int width();
int height();
float dpi();
Rect safeArea();
bool fullScreen();

// Platform side (and tests).
void SetSize(int width, int height);
void SetDpi(float dpi);
// Clipped to the screen; an empty rectangle means "the whole screen".
void SetSafeArea(Rect area);
// Requested by the game (F11); the desktop front end applies it.
void SetFullScreen(bool fullScreen);

}  // namespace Screen

}  // namespace engine
