#pragma once
// The map's level pictures add up to megabytes and the map shows one at a
// time, so they are not packed with the page's data: each is fetched when its
// panel first opens (and cached by the service worker for offline play),
// stored where the menu reads pictures, and shown if that panel is still up.
// A failed fetch is tried again the next time that panel opens; a puzzle the
// site has no picture for shows none, as on the desktop.
#include <string>

class LazyPictures {
public:
    LazyPictures() = delete;
    // Beside the page: kFolder/NAME.png, NAME the level button's name.
    static constexpr const char* kFolder = "screenshots";

    static std::string Url(const std::string& levelName);
    // Makes the menu ask for the pictures it lacks.
    static void Install();
};
