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

#include "engine/audio/WavFile.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "game/art/SoundBank.h"

namespace {

void WriteWav(const std::string& path, const engine::AudioClip& clip) {
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic(path, engine::WavFile::Encode(clip))) << path;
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

// What a build writes for the page holds every clip as the device plays it:
// the same length and rate, each sample the drawn one rounded to 16 bits.
TEST(SoundBankTest, WrittenClipsReadBackAsTheyAreHeard) {
    const std::string folder = std::string(SLUICE_TEST_TMP_DIR) + "/written-sounds";
    ASSERT_EQ(SoundBank::WriteClips(folder), "");
    const SoundBank drawn(false);
    for (const auto& clip : drawn.all()) {
        SCOPED_TRACE(clip->name());
        const auto bytes = engine::FileIO::ReadFile(folder + "/" + clip->name() + ".wav");
        ASSERT_TRUE(bytes);
        std::string error;
        const auto read = engine::WavFile::Decode(clip->name(), *bytes, &error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->frequency(), clip->frequency());
        ASSERT_EQ(read->sampleCount(), clip->sampleCount());
        float worst = 0;
        for (std::size_t i = 0; i < clip->samples().size(); ++i)
            worst = std::max(worst, std::fabs(read->samples()[i] - clip->samples()[i]));
        EXPECT_LE(worst, 0.5f / 32767.0f + 1e-7f);
    }
}

// A tune fetched by the page is taken only as the clip it stands for.
TEST(SoundBankTest, ALateTuneIsTakenOnlyAsLongAsItsClip) {
    const SoundBank lengths(true);
    const auto wavOf = [](const std::shared_ptr<engine::AudioClip>& like) {
        return engine::WavFile::Encode(*engine::AudioClip::Create(
            like->name(), std::vector<float>(static_cast<std::size_t>(like->sampleCount()), 0.25f),
            like->frequency()));
    };
    EXPECT_EQ(SoundBank::FillTune("music", wavOf(lengths.music)), "");
    EXPECT_EQ(SoundBank::FillTune("endSong", wavOf(lengths.endSong)), "");
    EXPECT_NE(SoundBank::FillTune("footstep", wavOf(lengths.footstep)), "");
    EXPECT_NE(SoundBank::FillTune("music", wavOf(lengths.endSong)), "");
    EXPECT_NE(SoundBank::FillTune("music", "RIFF not a wave"), "");
    // Not left for later here: the drawn tune keeps its own samples.
    SoundBank::WaitUntilDrawn();
    const SoundBank drawn(false);
    EXPECT_NE(drawn.music->samples().front(), 0.25f);
}

}  // namespace
