/*
 * Checks the loading of text and pictures by relative path from a content folder and, once it is
 * set, from a second built folder. The tests write files with WriteRaw, then compare what
 * Resources returns and what it logs. Three outcomes are kept apart: a missing file gives nullopt
 * silently, a refused path gives nullopt with a "refused" line, and a picture that can't be
 * decoded gives nullopt with a "cannot decode" line. Sample pictures come from a small PNG encoder
 * built on stb, so the decoded pixels can be compared with known bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/WorldReset.h"
#include "engine/storage/Resources.h"
#include "tests/engine/StorageFixture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

using ResourcesTest = testing::StorageFixture;

// Callback for the stb writer, with context pointing to the std::string that collects the output.
// It appends rather than assigns, so output handed over in several pieces stays whole.
void AppendBytes(void* context, void* bytes, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

// 2 x 3 picture whose every pixel is distinct, so a flip or swap shows.
const std::vector<std::uint8_t> kPixels = {
    255, 0,   0,   255, 0,   255, 0,   128,
    0,   0,   255, 255, 10,  20,  30,  0,
    1,   2,   3,   4,   250, 251, 252, 253,
};

std::string EncodePng() {
    std::string png;
    // 2 wide, 3 high and 4 channels, with 2 * 4 = 8 bytes from one row to the next; that makes the
    // 24 bytes of kPixels.
    stbi_write_png_to_func(AppendBytes, &png, 2, 3, 4, kPixels.data(), 2 * 4);
    return png;
}

TEST_F(ResourcesTest, TextIsLoadedByRelativePath) {
    WriteRaw(content + "/Languages/English.po", "msgid \"Play\"\nmsgstr \"Play\"\n");
    WriteRaw(content + "/Languages/French.po", "\xEF\xBB\xBFmsgid \"\"\r\n");
    WriteRaw(content + "/credits.txt", "");

    EXPECT_EQ(Resources::LoadText("Languages/English.po"), "msgid \"Play\"\nmsgstr \"Play\"\n");
    // Just the three mark bytes go; the \r\n line ending stays as it is in the file.
    EXPECT_EQ(Resources::LoadText("Languages/French.po"), "msgid \"\"\r\n") << "byte order mark dropped";
    // An empty file is found and gives an empty string, which differs from the nullopt of a
    // missing one.
    EXPECT_EQ(Resources::LoadText("credits.txt"), std::string());
    EXPECT_EQ(Resources::LoadText("Languages/German.po"), std::nullopt);
    // The fallback goes from the given folder name to lower case, not from lower case to
    // "Languages".
    EXPECT_EQ(Resources::LoadText("languages/English.po"), std::nullopt) << "case-sensitive";
    EXPECT_EQ(Resources::LoadText("Languages"), std::nullopt) << "a folder is not a resource";
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(ResourcesTest, FirstFolderNameFallsBackToLowerCase) {
    WriteRaw(content + "/languages/German.po", "lower");
    WriteRaw(content + "/languages/French.po", "lower");
    WriteRaw(content + "/Languages/French.po", "exact");
    WriteRaw(content + "/levels/Screens/a.txt", "nested");
    WriteRaw(content + "/screenshots/1-1.png", EncodePng());
    WriteRaw(content + "/readme.txt", "top");

    // text is the expected content, or nullopt where the path must not be found.
    struct Row {
        const char* path;
        std::optional<std::string> text;
    };
    const std::vector<Row> rows = {
        {"Languages/German.po", "lower"},
        {"LANGUAGES/German.po", "lower"},
        {"Languages/French.po", "exact"},        // the exact path wins
        {"languages/german.po", std::nullopt},   // file names keep their case
        {"Levels/Screens/a.txt", "nested"},
        {"Levels/screens/a.txt", std::nullopt},  // only the first folder
        {"README.txt", std::nullopt},            // a bare file name is not a folder
        {"Languages/../languages/German.po", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(Resources::LoadText(row.path), row.text);
    }
    EXPECT_TRUE(Resources::LoadPicture("Screenshots/1-1").has_value());
    // The one refusal is the row with ".."; the other rows without a text are simply missing and
    // log nothing.
    EXPECT_EQ(testing::StorageFixture::LinesContaining("[Resources] refused"), 1);
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheContentFolderAreRefused) {
    WriteRaw(root + "/secret.txt", "outside");
    // This file exists, so the nullopt expected for it below must come from the refusal and not
    // from a failed search.
    WriteRaw(content + "/a..b.txt", "dots inside a name");
    // Cut at the NUL, this names a file that exists.
    WriteRaw(content + "/Languages/English.po", "msgid \"\"");
    // 20 characters of path, the NUL and 4 of ".png" make 25. The length must be given, or the
    // string would end at the NUL.
    const std::string withNul("Languages/English.po\0.png", 25);
    const std::vector<std::string> refused = {
        "",
        "../secret.txt",
        "Languages/../../secret.txt",
        "..",
        root + "/secret.txt",
        "/etc/passwd",
        "Languages\\English.po",
        withNul,
        "a..b.txt",  // a ".." anywhere is refused; names never need one
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        Log::Clear();
        EXPECT_EQ(Resources::LoadText(path), std::nullopt);
        EXPECT_EQ(Resources::LoadPicture(path), std::nullopt);
        // One line from LoadText and one from LoadPicture, as the log was cleared for this path.
        EXPECT_EQ(testing::StorageFixture::LinesContaining("[Resources] refused"), 2);
    }
}

TEST_F(ResourcesTest, PicturesAreDecodedToRgbaWithOrWithoutExtension) {
    WriteRaw(content + "/screenshots/1-1.png", EncodePng());
    for (const char* name : {"screenshots/1-1", "screenshots/1-1.png"}) {
        SCOPED_TRACE(name);
        auto picture = Resources::LoadPicture(name);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, 2);
        EXPECT_EQ(picture->height, 3);
        // One pixel has colour 10, 20, 30 with alpha 0; it must come back unchanged, so colours
        // can't be multiplied by alpha.
        EXPECT_EQ(picture->rgba, kPixels);
    }
    EXPECT_EQ(Resources::LoadPicture("screenshots/1-2"), std::nullopt);
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(ResourcesTest, BuiltFolderIsSearchedAfterTheContentFolder) {
    const std::string built = root + "/built";
    WriteRaw(built + "/screenshots/1-1.png", EncodePng());
    WriteRaw(built + "/languages/German.po", "built");
    WriteRaw(content + "/languages/German.po", "shipped");
    WriteRaw(root + "/secret.txt", "outside");
    // The picture exists in the built folder already, but that folder isn't searched until
    // SetBuiltRoot names it.
    EXPECT_EQ(Resources::LoadPicture("screenshots/1-1"), std::nullopt);

    Resources::SetBuiltRoot(built);
    EXPECT_EQ(Resources::BuiltRoot(), built);
    auto picture = Resources::LoadPicture("screenshots/1-1");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->rgba, kPixels);
    // The content folder wins even where its file is reached through the lower-case fallback.
    EXPECT_EQ(Resources::LoadText("Languages/German.po"), "shipped") << "the content folder wins";
    // Seen from the built folder this path would lead to an existing file, so the refusal must
    // hold for that root too.
    EXPECT_EQ(Resources::LoadText("../secret.txt"), std::nullopt);
}

TEST_F(ResourcesTest, DamagedPictureIsLoggedAndMissing) {
    std::string png = EncodePng();
    // Half of the encoded bytes: the file begins as a PNG but its data breaks off.
    WriteRaw(content + "/screenshots/cut.png", png.substr(0, png.size() / 2));
    WriteRaw(content + "/screenshots/text.png", "not a picture");
    EXPECT_EQ(Resources::LoadPicture("screenshots/cut"), std::nullopt);
    EXPECT_EQ(Resources::LoadPicture("screenshots/text.png"), std::nullopt);
    EXPECT_EQ(testing::StorageFixture::LinesContaining("[Resources] cannot decode"), 2);
}

TEST_F(ResourcesTest, UnloadRequestsAreCountedPerWorld) {
    Resources::UnloadUnusedAssets();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::unloadRequests(), 2);
    RunWorldResets();
    // The count belongs to the world, so a reset starts it again at 0.
    EXPECT_EQ(Resources::unloadRequests(), 0);
}

}  // namespace
}  // namespace engine
