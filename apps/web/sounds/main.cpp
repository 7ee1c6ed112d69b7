// Draws the board's sounds once, at build time, and writes them as WAV files
// for the page's packed data: web_sounds OUT_DIR. Runs under node; the page
// then reads them at start instead of drawing them on its only thread.
#include <cstdio>
#include <string>

#include "game/art/SoundBank.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: web_sounds OUT_DIR\n");
        return 2;
    }
    if (const std::string problem = SoundBank::WriteClips(argv[1]); !problem.empty()) {
        std::fprintf(stderr, "web_sounds: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
