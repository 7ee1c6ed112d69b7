// The synthesized board sounds: each is audible without clipping, loops have
// no click at the seam. With SLUICE_SOUND_DIR set, the clips are also written
// there as WAV files to listen to (and to inspect with `sox FILE -n stat`).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/World.h"
#include "game/art/SoundBank.h"

namespace {

void WriteWav(const std::string& path, const engine::AudioClip& clip) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(clip.samples().size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(clip.frequency()));
    u32(static_cast<uint32_t>(clip.frequency() * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (const float s : clip.samples()) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
}

TEST(SoundBankTest, EveryClipIsAudibleUnclippedAndItsOwn) {
    engine::World::Reset();
    SoundBank::WaitUntilDrawn();
    const SoundBank& bank = SoundBank::Current();
    const std::pair<const char*, std::shared_ptr<engine::AudioClip>> clips[] = {
        {"footstep", bank.footstep}, {"failedPush", bank.failedPush}, {"push", bank.push},
        {"tiltUp", bank.tiltUp},     {"tiltDown", bank.tiltDown},     {"metalHit", bank.metalHit},
        {"hedgeHit", bank.hedgeHit}, {"restart", bank.restart},       {"select", bank.select},
        {"countUp", bank.countUp},   {"solved", bank.solved},         {"startChime", bank.startChime},
        {"successHum", bank.successHum}, {"clunk", bank.clunk},       {"turn", bank.turn},
        {"endSong", bank.endSong},   {"music", bank.music},
    };
    const char* dir = std::getenv("SLUICE_SOUND_DIR");
    std::set<std::vector<float>> seen;
    for (const auto& [name, clip] : clips) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(clip);
        ASSERT_GT(clip->sampleCount(), 0);
        float peak = 0;
        for (const float s : clip->samples()) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 0.5f);  // headroom: several sound at once
        EXPECT_TRUE(seen.insert(clip->samples()).second) << "the same samples as another clip";
        if (dir) WriteWav(std::string(dir) + "/" + name + ".wav", *clip);
    }
    // Short sounds are short; the music is a proper loop.
    EXPECT_LT(bank.footstep->length(), 0.2f);
    EXPECT_GT(bank.music->length(), 10.0f);
    engine::World::Reset();
}

TEST(SoundBankTest, LoopsJoinWithoutAClick) {
    engine::World::Reset();
    SoundBank::WaitUntilDrawn();
    const SoundBank& bank = SoundBank::Current();
    for (const auto& clip : {bank.music, bank.successHum}) {
        SCOPED_TRACE(clip->name());
        const auto& s = clip->samples();
        // The jump across the seam is no bigger than the clip's own steps.
        float largest = 0;
        for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), largest);
    }
    engine::World::Reset();
}


// A headless bank holds no samples, and each clip lasts as long as the one
// that does, so the null device keeps the same time with either.
TEST(SoundBankTest, LengthsOnlyClipsLastAsLongAndHoldNothing) {
    SoundBank::WaitUntilDrawn();
    const SoundBank drawn(false), timed(true);
    using Field = std::shared_ptr<engine::AudioClip> SoundBank::*;
    const Field fields[] = {&SoundBank::footstep, &SoundBank::failedPush, &SoundBank::push,      &SoundBank::tiltUp,
                            &SoundBank::tiltDown, &SoundBank::metalHit,   &SoundBank::hedgeHit,  &SoundBank::restart,
                            &SoundBank::select,   &SoundBank::countUp,    &SoundBank::solved,    &SoundBank::startChime,
                            &SoundBank::successHum, &SoundBank::clunk,    &SoundBank::turn,      &SoundBank::endSong,
                            &SoundBank::music};
    for (const Field f : fields) {
        const engine::AudioClip& full = *(drawn.*f);
        const engine::AudioClip& empty = *(timed.*f);
        SCOPED_TRACE(full.name());
        EXPECT_EQ(empty.name(), full.name());
        EXPECT_EQ(empty.sampleCount(), full.sampleCount());
        EXPECT_EQ(empty.length(), full.length());
        EXPECT_TRUE(empty.samples().empty());
        EXPECT_TRUE(empty.silent());
        EXPECT_FALSE(full.silent());
    }
}

}  // namespace
