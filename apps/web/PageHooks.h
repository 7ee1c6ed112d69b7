#pragma once
// What browser tests read through the page: `window.sluice.state()` (the
// same JSON object as `sluice-cli session`'s show), `point(NAME)` (the CSS
// pixel centre of the active control or map button named NAME) and
// `cell(COL, ROW)` (the CSS pixel point of a board cell of the puzzle being
// played), and `frameTimes()` for the benchmark. They only read, so they
// are in every build.
namespace engine {
class WebApp;
}

class PageHooks {
public:
    PageHooks() = delete;
    static void Install(engine::WebApp& app);
};
