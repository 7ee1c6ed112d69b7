// Clips written as WAV files and read back, and the files that are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

using engine::AudioClip;
namespace WavFile = engine::WavFile;

namespace {

TEST(WavFileTest, AClipReadsBackAsTheDevicePlaysIt) {
    const auto clip = AudioClip::Create("tone", {0.0f, 0.5f, -0.25f, 1.0f, -1.0f, 2.0f, -3.0f}, 22050);
    const std::string bytes = WavFile::Encode(*clip);
    ASSERT_EQ(bytes.size(), 44u + 2 * 7);
    std::string error;
    const auto read = WavFile::Decode("tone", bytes, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->name(), "tone");
    EXPECT_EQ(read->frequency(), 22050);
    // Out of range samples are clamped, as the device clamps them.
    const std::vector<float> expected{0.0f, 16384 / 32767.0f, -8192 / 32767.0f, 1.0f, -1.0f, 1.0f, -1.0f};
    ASSERT_EQ(read->samples().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(read->samples()[i], expected[i]) << i;
    // A second round changes nothing.
    EXPECT_EQ(WavFile::Encode(*read), bytes);
}

TEST(WavFileTest, AnythingButWholeMono16BitPcmIsRefused) {
    const std::string good = WavFile::Encode(*AudioClip::Create("c", {0.1f, 0.2f}, 8000));
    auto with = [&good](std::size_t at, std::string part) { return good.substr(0, at) + part + good.substr(at + part.size()); };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {"empty", ""},
        {"not RIFF", with(0, "RIFX")},
        {"stereo", with(22, std::string("\x02\x00", 2))},
        {"8-bit", with(34, std::string("\x08\x00", 2))},
        {"no rate", with(24, std::string(4, '\0'))},
        {"cut short", good.substr(0, good.size() - 1)},
        {"no data chunk", good.substr(0, 36)},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WavFile::Decode("c", c.bytes, &error)) << c.what;
        EXPECT_EQ(error.rfind("c: ", 0), 0u) << c.what << ": " << error;
    }
}

}  // namespace
