#pragma once
// Files the game asks for by a puzzle's name (its level picture, its hint
// table) add up to megabytes while a player needs a few at a time, so they
// are not packed with the page's data: each is fetched from beside the page
// when the game first asks for it (and cached by the service worker for
// offline play), then stored where the game reads it. A failed fetch is
// tried again the next time it is asked for; a name the site has no file for
// is not asked for again, and the game does without, as on the desktop.
#include <functional>
#include <set>
#include <string>

class LazyFiles {
public:
    // NAME + `extension` in `folder` (ending in '/'), both beside the page and
    // below the content folder the game reads; `what` names them in the log;
    // `arrived` is told each name whose file has been stored.
    LazyFiles(std::string folder, std::string extension, std::string what,
              std::function<void(const std::string& name)> arrived = nullptr);
    LazyFiles(const LazyFiles&) = delete;
    LazyFiles& operator=(const LazyFiles&) = delete;

    std::string Url(const std::string& name) const;
    // Starts the fetch unless it is on its way, stored already, or not on the
    // site; never for a name that is not a plain file name.
    void Fetch(const std::string& name);

private:
    struct Request;
    static void OnLoaded(unsigned, void* arg, void* data, unsigned size);
    static void OnFailed(unsigned, void* arg, int status, const char*);
    std::string LocalPath(const std::string& name) const;

    std::string folder_;
    std::string extension_;
    std::string what_;
    std::function<void(const std::string&)> arrived_;
    std::set<std::string> inFlight_;
    std::set<std::string> absent_;
};
