#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "engine/core/Log.h"
#include "engine/core/Perlin.h"
#include "engine/core/PrintableText.h"
#include "engine/core/Random.h"
#include "engine/core/WorldReset.h"

namespace engine {
namespace {

std::vector<int> Draws(int n, int lo, int hi) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::Range(lo, hi));
    return out;
}

TEST(CoreRandom, SeedGivesTheSameSequenceEverywhere) {
    // Pinned values: a change here changes every seeded replay and solver run.
    Random::InitState(12345);
    EXPECT_EQ(Random::NextUInt(), 2314518269u);
    EXPECT_EQ(Random::NextUInt(), 2498321016u);
    Random::InitState(12345);
    EXPECT_EQ(Draws(6, 0, 100), (std::vector<int>{53, 58, 47, 94, 29, 11}));

    Random::InitState(7);
    const auto a = Draws(20, 0, 1000);
    Random::InitState(8);
    const auto b = Draws(20, 0, 1000);
    Random::InitState(7);
    EXPECT_EQ(Draws(20, 0, 1000), a);
    EXPECT_NE(a, b);

    Random::InitState(3);
    const Random::State saved = Random::state();
    const float first = Random::value();
    Random::SetState(saved);
    EXPECT_EQ(Random::value(), first);
}

TEST(CoreRandom, RangesKeepTheirBounds) {
    Random::InitState(1);
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) seen.insert(Random::Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));  // the end is exclusive
    seen.clear();
    for (int i = 0; i < 3000; ++i) seen.insert(Random::Range(-2, 1));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    for (int i = 0; i < 100; ++i) {
        const int wide = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
        const float pitch = Random::Range(0.9f, 1.2f);
        EXPECT_GE(pitch, 0.9f);
        EXPECT_LE(pitch, 1.2f);
        const float reversed = Random::Range(1.0f, 0.5f);
        EXPECT_GE(reversed, 0.5f);
        EXPECT_LE(reversed, 1.0f);
        const float v = Random::value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_EQ(Random::Range(0.6f, 0.6f), 0.6f);
}

TEST(CoreRandom, WorldResetRestoresTheDefaultSeed) {
    Random::InitState(Random::kDefaultSeed);
    const auto fresh = Draws(10, 0, 1 << 30);
    Random::InitState(99);
    Draws(5, 0, 10);
    RunWorldResets();
    EXPECT_EQ(Draws(10, 0, 1 << 30), fresh);
}

#ifndef __EMSCRIPTEN__
TEST(CoreRandom, EachThreadHasItsOwnGenerator) {
    Random::InitState(5);
    const auto expected = Draws(10, 0, 1000);
    Random::InitState(5);
    std::thread other([] {
        Random::InitState(6);
        Draws(100, 0, 1000);
    });
    other.join();
    EXPECT_EQ(Draws(10, 0, 1000), expected);
}
#endif

TEST(CorePerlin, SmoothAndWithinUnitRange) {
    float lo = 1, hi = 0;
    for (float y : {-40.0f, -0.5f, 0.0f, 3.0f, 17.25f, 99.0f}) {
        float rowLo = 1, rowHi = 0;
        for (int i = 0; i < 2000; ++i) {
            const float x = -50.0f + i * 0.173f;
            const float n = Perlin::Noise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            EXPECT_NEAR(Perlin::Noise(x + 0.001f, y), n, 0.01f) << x << ", " << y;
            rowLo = std::min(rowLo, n);
            rowHi = std::max(rowHi, n);
        }
        // Rows at whole y (the wobbling buttons use whole seeds) still vary.
        EXPECT_GT(rowHi - rowLo, 0.2f) << y;
        lo = std::min(lo, rowLo);
        hi = std::max(hi, rowHi);
    }
    // The wobble runs along whole rows (seed y, time + seed x); it must not sit
    // still at the midpoint for long stretches, as lattice planes of gradient noise do.
    int still = 0, samples = 0;
    for (int seed = 0; seed < 100; ++seed)
        for (int i = 0; i < 200; ++i, ++samples)
            if (std::fabs(Perlin::Noise(seed + i * 0.1f, static_cast<float>(seed)) - 0.5f) < 1e-6f) ++still;
    EXPECT_LT(still, samples / 20);
    EXPECT_LT(lo, 0.3f);
    EXPECT_GT(hi, 0.7f);
    EXPECT_NEAR(Perlin::Noise(1e7f + 0.3f, 2), Perlin::Noise(std::fmod(1e7f + 0.3f, 256.0f), 2), 1e-6f);
    EXPECT_EQ(Perlin::Noise(NAN, 0), 0.5f);
}

class CoreLog : public ::testing::Test {
protected:
    void SetUp() override {
        echo_ = Log::echo();
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(echo_); }
    bool echo_ = true;
};

TEST_F(CoreLog, KeepsLinesAsGivenUntilWorldReset) {
    Log::Info("Login success: True");
    Log::Warning("[TextManager] loading default language.");
    Log::Error("[TextManager] Languages/xx.po file not found.");
    EXPECT_EQ(Log::Lines(), (std::vector<std::string>{"Login success: True",
                                                       "[TextManager] loading default language.",
                                                       "[TextManager] Languages/xx.po file not found."}));
    ASSERT_EQ(Log::Entries().size(), 3u);
    EXPECT_EQ(Log::Entries()[1].level, Log::Level::Warning);
    EXPECT_EQ(Log::Entries()[2].level, Log::Level::Error);
    EXPECT_TRUE(Log::Contains("xx.po file not found"));
    EXPECT_FALSE(Log::Contains("unlocked achievement #"));
    RunWorldResets();
    EXPECT_TRUE(Log::Lines().empty());
    EXPECT_TRUE(Log::Entries().empty());
    EXPECT_FALSE(Log::Contains("Login"));
}

#ifndef __EMSCRIPTEN__
TEST_F(CoreLog, EachThreadKeepsItsOwnLines) {
    Log::Info("main world");
    std::thread other([] {
        Log::Info("other world");
        EXPECT_EQ(Log::Lines(), std::vector<std::string>{"other world"});
    });
    other.join();
    EXPECT_EQ(Log::Lines(), std::vector<std::string>{"main world"});
}
#endif

TEST(CorePrintableText, OutsideTextIsShownOnOneLineWithoutControls) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::size_t most;
        std::string shown;
    };
    const Case cases[] = {
        {"1-Door Mat", 64, "1-Door Mat"},
        {"caf\xc3\xa9 \xe6\xb0\xb4", 64, "caf\xc3\xa9 \xe6\xb0\xb4"},             // UTF-8 kept
        {"a\x1b[2Jb\nc\x7f"s, 64, "a\\x1b[2Jb\\x0ac\\x7f"},           // controls escaped
        {"a\0b"s, 64, "a\\x00b"},
        {"\xc2\x9b"s, 64, "\\u009b"},                                // a C1 control
        {"bad\xff\xc3"s, 64, "bad\\xff\\xc3"},                       // not UTF-8
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghijk", 10, "abcdefg..."},
        {"ab\xc3\xa9\xc3\xa9xyz", 8, "ab\xc3\xa9..."},                // never half a character
        {"\x01\x02\x03", 10, "\\x01..."},                          // nor half an escape
        {std::string(100000, 'x'), 12, "xxxxxxxxx..."},
    };
    for (const Case& c : cases) {
        const std::string shown = PrintableText(c.text, c.most);
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_LE(shown.size(), c.most);
    }
}

}  // namespace
}  // namespace engine
