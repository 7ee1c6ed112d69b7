// Pictures made in code, and those drawn only when a world first looks for them.
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/TextureLibrary.h"
#include "engine/scene/World.h"

namespace {

using engine::Picture;
using engine::TextureLibrary;

Picture Square(int size, unsigned char shade) {
    Picture p;
    p.width = p.height = size;
    p.rgba.assign(static_cast<std::size_t>(size * size * 4), shade);
    return p;
}

class TextureLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
};

TEST_F(TextureLibraryTest, ADrawnPictureIsPaintedOnItsFirstLookUpOnly) {
    int draws = 0;
    TextureLibrary::RegisterDrawn("disc", [&draws] {
        ++draws;
        return std::make_shared<const Picture>(Square(2, 7));
    });
    EXPECT_TRUE(TextureLibrary::Contains("disc"));
    EXPECT_EQ(draws, 0) << "asking whether it is there paints nothing";
    const auto first = TextureLibrary::Find("disc");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rgba[0], 7);
    EXPECT_EQ(TextureLibrary::Find("disc"), first);
    EXPECT_EQ(draws, 1);

    // A picture registered outright replaces one still to be drawn, and the other way round.
    TextureLibrary::RegisterDrawn("late", [&draws] {
        ++draws;
        return std::make_shared<const Picture>(Square(2, 1));
    });
    ASSERT_TRUE(TextureLibrary::Register("late", Square(1, 9)));
    EXPECT_EQ(TextureLibrary::Find("late")->rgba[0], 9);
    TextureLibrary::RegisterDrawn("disc", [] { return std::make_shared<const Picture>(Square(1, 3)); });
    EXPECT_EQ(TextureLibrary::Find("disc")->rgba[0], 3);
    EXPECT_EQ(draws, 1);
}

TEST_F(TextureLibraryTest, ABrokenDrawingIsNoPictureAndAResetForgetsWhatIsLeftToDraw) {
    TextureLibrary::RegisterDrawn("broken", [] {
        Picture p = Square(2, 0);
        p.rgba.pop_back();
        return std::make_shared<const Picture>(p);
    });
    TextureLibrary::RegisterDrawn("empty", [] { return std::shared_ptr<const Picture>(); });
    EXPECT_EQ(TextureLibrary::Find("broken"), nullptr);
    EXPECT_EQ(TextureLibrary::Find("empty"), nullptr);
    EXPECT_FALSE(TextureLibrary::Contains("broken"));

    int draws = 0;
    TextureLibrary::RegisterDrawn("gone", [&draws] {
        ++draws;
        return std::make_shared<const Picture>(Square(1, 1));
    });
    engine::World::Reset();
    EXPECT_FALSE(TextureLibrary::Contains("gone"));
    EXPECT_EQ(TextureLibrary::Find("gone"), nullptr);
    EXPECT_EQ(draws, 0);
}

}  // namespace
