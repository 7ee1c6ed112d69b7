// Every hint card a level file may name is drawn: a name the reader accepts
// but nothing paints would leave an empty corner beside the board.
#include <gtest/gtest.h>

#include "engine/render/TextureLibrary.h"
#include "engine/scene/World.h"
#include "game/art/StoryPictures.h"
#include "game/content/LevelStory.h"

TEST(StoryPicturesTest, EveryCardALevelMayNameIsDrawn) {
    engine::World::Reset();
    StoryPictures::Register();
    for (const char* name : LevelStory::kPictures) {
        const auto picture = engine::TextureLibrary::Find(StoryPictures::Hint(name));
        ASSERT_TRUE(picture) << name;
        EXPECT_GT(picture->width, 0) << name;
        EXPECT_EQ(picture->rgba.size(), static_cast<std::size_t>(picture->width * picture->height * 4)) << name;
    }
}
