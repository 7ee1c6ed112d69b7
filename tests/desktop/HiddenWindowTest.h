// The desktop tests' shared window: one hidden GL 3.3 window of the suite's
// size, opened once per suite (a window costs far more than a test) and
// stepped at 1/60 s. A test whose window did not open fails at once with the
// likely cause, rather than crashing on the first draw.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/desktop/DesktopApp.h"
#include "engine/scene/World.h"

template <int Width, int Height>
class HiddenWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = Width, kHeight = Height;

    static void SetUpTestSuite() {
        app = std::make_unique<engine::DesktopApp>(engine::DesktopOptions::Hidden(kWidth, kHeight, SLUICE_FONTS_DIR));
        opened = app->Open();
    }
    static void TearDownTestSuite() { app.reset(); }

    // A suite's own SetUp calls this first and returns on a fatal failure.
    void SetUp() override {
        ASSERT_TRUE(opened) << "no GL 3.3 window (is Xvfb running and libgl1-mesa-dri installed?)";
        ASSERT_EQ(app->framebufferWidth(), kWidth);
        ASSERT_EQ(app->framebufferHeight(), kHeight);
    }
    void TearDown() override { engine::World::Reset(); }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Step(1.0f / 60.0f);
    }

    static inline std::unique_ptr<engine::DesktopApp> app;
    static inline bool opened = false;
};
