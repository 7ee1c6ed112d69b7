#pragma once
// The two tunes are most of the sounds' bytes, so they are not packed with
// the page's data: once the first frame is drawn they are fetched (and cached
// by the service worker for offline play). Until one arrives its clip is
// pending, silent, and the music starts where it would be once it is filled.

class LazyTunes {
public:
    LazyTunes() = delete;
    // Beside the page: kFolder/NAME.wav for each of SoundBank::kTunes.
    static constexpr const char* kFolder = "sounds";
    // A failed fetch is tried again this many times, after a growing wait,
    // then the game goes on without that tune.
    static constexpr int kRetries = 3;

    // Starts the fetches on the first call, and the retries that are due.
    static void AfterFrame();
};
