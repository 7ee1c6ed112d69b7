/*
 * Checks the rest WaitSeconds asks for after a frame, over a table of frame times, swap times,
 * refresh rates and vsync settings, and the fallback RefreshRate gives for an unknown rate.
 */
#include <gtest/gtest.h>

#include "engine/platform/desktop/FramePacer.h"

using engine::FramePacer::RefreshRate;
using engine::FramePacer::WaitSeconds;

TEST(FramePacerTest, FramesStartNoMoreOftenThanTheDisplayRefreshes) {
    struct Case {
        const char* what;
        double frame, swap;
        int hz;
        bool vsync;
        // The period less the frame time, held between zero and one period. The swap time is not
        // taken off as well: it only tells whether vsync already waited. At 60 Hz a 0.004 s frame
        // leaves 0.016667 - 0.004 = 0.012667 s.
        double wait;
    };
    const Case cases[] = {
        {"a quick frame without vsync rests the rest of the period", 0.004, 0.0005, 60, false, 1.0 / 60 - 0.004},
        {"the display's own rate", 0.002, 0.0, 144, false, 1.0 / 144 - 0.002},
        {"an unknown rate is taken as 60", 0.004, 0.0, 0, false, 1.0 / 60 - 0.004},
        {"a negative rate too", 0.004, 0.0, -1, false, 1.0 / 60 - 0.004},
        {"a slow frame starts the next at once", 0.030, 0.001, 60, false, 0.0},
        {"vsync asked for but the swap did not wait", 0.004, 0.0005, 60, true, 1.0 / 60 - 0.004},
        {"a swap that waited for the display needs no more", 0.0166, 0.012, 60, true, 0.0},
        {"even when the frame came in a little early", 0.0160, 0.0100, 60, true, 0.0},
        {"a swap that waited without vsync asked for still paces", 0.010, 0.009, 60, false, 1.0 / 60 - 0.010},
        {"a clock that ran backwards waits no more than a period", -5.0, 0.0, 60, false, 1.0 / 60},
    };
    for (const Case& c : cases) EXPECT_NEAR(WaitSeconds(c.frame, c.swap, c.hz, c.vsync), c.wait, 1e-12) << c.what;
    EXPECT_EQ(RefreshRate(75), 75.0);
    EXPECT_EQ(RefreshRate(0), 60.0);
}
