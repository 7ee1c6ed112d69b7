#pragma once
// The puzzle board's sounds and music, synthesized once per world from a few
// numbers each (the game ships no recorded audio). Builders wire these clips
// into the scene's components; nothing else makes sounds for the board.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Subsystem.h"

class SoundBank : public engine::Subsystem {
public:
    // Clips with samples, or (lengthsOnly) with their lengths alone; the
    // default follows KeepLengthsOnly.
    SoundBank();
    explicit SoundBank(bool lengthsOnly);

    // The bank of the current world, made on first use.
    static SoundBank& Current();
    // For the rest of the process, clips keep their lengths but no samples:
    // for headless runs, where the null device keeps time from a clip's length.
    static void KeepLengthsOnly();
    // Starts drawing the clips on other threads, so a window can open
    // meanwhile. With threads no bank waits for them: a clip not drawn yet
    // is silent, and a voice started on it is heard from where it would be
    // once drawn. Without threads (the web build) it does nothing and the
    // first bank draws them.
    static void DrawAhead();
    // Until every clip holds its samples (for tools and tests that read them).
    static void WaitUntilDrawn();
    // Every clip as NAME.wav in `folder`, for a build that draws them once at
    // build time; "" when written, else what failed.
    static std::string WriteClips(const std::string& folder);
    // The first bank reads its clips from `folder` (as WriteClips wrote
    // them) instead of drawing them; if any is missing or not as long as the
    // clip drawn now would be, it says so in the log and draws them all.
    // With `tunesLater` the two tunes (kTunes) are not read there: they stay
    // pending, silent, until FillTune gives them their samples.
    static void ReadClipsFrom(std::string folder, bool tunesLater = false);
    // The clips ReadClipsFrom can leave for later, by name: the large ones.
    static constexpr std::array<const char*, 2> kTunes = {"endSong", "music"};
    // Fills a tune left for later from its WAV bytes (as WriteClips wrote
    // it); "" when filled (or not left for later), else what is wrong with
    // the bytes.
    static std::string FillTune(std::string_view name, std::string_view wav);

    // Every clip, in the order the fields are declared.
    std::vector<std::shared_ptr<engine::AudioClip>> all() const;

    std::shared_ptr<engine::AudioClip> footstep;    // the player's step
    std::shared_ptr<engine::AudioClip> failedPush;  // a refused step's nudge
    std::shared_ptr<engine::AudioClip> push;        // a piece sliding
    std::shared_ptr<engine::AudioClip> tiltUp;      // a piece tipping onto its end
    std::shared_ptr<engine::AudioClip> tiltDown;    // a piece tipping back down
    std::shared_ptr<engine::AudioClip> metalHit;    // a tilt stopped by another piece
    std::shared_ptr<engine::AudioClip> hedgeHit;    // a tilt stopped by a wall
    std::shared_ptr<engine::AudioClip> restart;     // the board reset
    std::shared_ptr<engine::AudioClip> select;      // a menu choice
    std::shared_ptr<engine::AudioClip> countUp;     // one tick of the win count-up
    std::shared_ptr<engine::AudioClip> solved;      // the puzzle is solved
    std::shared_ptr<engine::AudioClip> startChime;  // a puzzle is opened
    std::shared_ptr<engine::AudioClip> successHum;  // loops on wet pipes while solved
    std::shared_ptr<engine::AudioClip> clunk;       // an undo step, a switch pressed
    std::shared_ptr<engine::AudioClip> turn;        // a switch turning its riders
    std::shared_ptr<engine::AudioClip> endSong;     // the last puzzle's closing tune
    std::shared_ptr<engine::AudioClip> music;       // the puzzles' tune; loops seamlessly

    static constexpr int kSampleRate = 22050;
};
