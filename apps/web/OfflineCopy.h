#pragma once
// Files the game fetches by itself (the CJK font, the tunes) are kept for
// offline play by the service worker as they pass through it. On a first
// visit the worker does not control the page yet, so the page asks it to
// keep the file: a check against the browser's fresh copy, not a second
// download.
#include <string>

class OfflineCopy {
public:
    OfflineCopy() = delete;
    // `url` as the page fetched it, relative to the page.
    static void Keep(const std::string& url);
};
