// Writes the page's icons, drawn by the game's own picture code, as PNG
// files: web_icons OUT_DIR. Runs under node at build time.
#include <cstdio>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "game/art/BoardPictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: web_icons OUT_DIR\n");
        return 2;
    }
    for (int size : {192, 512}) {
        const engine::Picture icon = BoardPictures::AppIcon(size);
        const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        if (!stbi_write_png(path.c_str(), icon.width, icon.height, 4, icon.rgba.data(), icon.width * 4)) {
            std::fprintf(stderr, "web_icons: could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
