// Every teaching card a puzzle file may name is drawn, and each is its own picture.
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/TextureLibrary.h"
#include "engine/scene/World.h"
#include "game/art/StoryPictures.h"
#include "game/content/LevelStory.h"

namespace {

class StoryPicturesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
};

TEST_F(StoryPicturesTest, EveryCardAPuzzleMayNameIsDrawnAndNoTwoAreTheSame) {
    StoryPictures::Register();
    std::map<std::string, std::shared_ptr<const engine::Picture>> cards;
    for (const char* name : LevelStory::kPictures) {
        const auto picture = engine::TextureLibrary::Find(StoryPictures::Hint(name));
        ASSERT_NE(picture, nullptr) << name << " is accepted in a puzzle file but never drawn";
        ASSERT_FALSE(picture->rgba.empty()) << name;
        for (const auto& [other, drawn] : cards)
            EXPECT_NE(drawn->rgba, picture->rgba) << name << " is drawn as " << other;
        cards[name] = picture;
    }
}

}  // namespace
