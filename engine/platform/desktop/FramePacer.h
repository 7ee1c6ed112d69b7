#pragma once
// How long the desktop loop rests before its next frame. Where the display
// keeps vertical sync the buffer swap itself waits for the display and
// nothing more is needed; where it does not (a software display, a driver
// that ignores the swap interval, vsync turned off) a frame would start as
// soon as the last one ended and take a whole core to draw pictures no one
// sees. So frames start no more often than the display refreshes.
namespace engine::FramePacer {

// The display's refresh rate in Hz, or 60 where it is unknown (0, negative).
double RefreshRate(int reportedHz);

// Seconds to wait before the next frame: `frameSeconds` is how long the
// last frame took from its start to the end of its buffer swap, and
// `swapSeconds` how long the swap alone took. A swap that blocked for half a
// refresh or more waited for the display (vsync holds): no wait is added, so
// a frame never misses the display's next refresh. Otherwise the rest of
// one refresh period, never negative.
double WaitSeconds(double frameSeconds, double swapSeconds, int reportedHz, bool vsyncRequested);

}  // namespace engine::FramePacer
