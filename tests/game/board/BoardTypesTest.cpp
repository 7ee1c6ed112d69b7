#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Quat.h"
#include "game/board/Direction.h"
#include "game/board/Extension.h"
#include "game/board/Level.h"
#include "game/board/Levels.h"
#include "game/board/Symbols.h"
#include "game/board/TileTypes.h"

using namespace Sokoban;
using engine::Vec3;

namespace {

struct SymbolRow {
    TileTypes type;
    int value;
    char symbol;
    const char* name;
};

const SymbolRow kSymbolRows[] = {
    {TileTypes::Empty, 0, ' ', "Empty"},
    {TileTypes::Wall, 1, '$', "Wall"},
    {TileTypes::Ground, 2, '*', "Ground"},
    {TileTypes::Player, 3, '=', "Player"},
    {TileTypes::P_StartUp, 4, 'a', "P_StartUp"},
    {TileTypes::P_StartDown, 5, 'b', "P_StartDown"},
    {TileTypes::P_StartLeft, 6, 'c', "P_StartLeft"},
    {TileTypes::P_StartRight, 7, 'd', "P_StartRight"},
    {TileTypes::P_EndUp, 8, 'A', "P_EndUp"},
    {TileTypes::P_EndDown, 9, 'B', "P_EndDown"},
    {TileTypes::P_EndRight, 10, 'C', "P_EndRight"},
    {TileTypes::P_EndLeft, 11, 'D', "P_EndLeft"},
    {TileTypes::P_Horizontal, 12, 'h', "P_Horizontal"},
    {TileTypes::P_Vertical, 13, 'v', "P_Vertical"},
    {TileTypes::P_90DownRight, 14, '1', "P_90DownRight"},
    {TileTypes::P_90LeftDown, 15, '2', "P_90LeftDown"},
    {TileTypes::P_90LeftUp, 16, '3', "P_90LeftUp"},
    {TileTypes::P_90UpRight, 17, '4', "P_90UpRight"},
    {TileTypes::P_3WayDown, 18, '5', "P_3WayDown"},
    {TileTypes::P_3WayLeft, 19, '6', "P_3WayLeft"},
    {TileTypes::P_3WayRight, 20, '7', "P_3WayRight"},
    {TileTypes::P_3WayUp, 21, '8', "P_3WayUp"},
    {TileTypes::P_4Way, 22, '9', "P_4Way"},
    {TileTypes::WallPlayer, 23, '_', "WallPlayer"},
    {TileTypes::WallPipes, 24, '-', "WallPipes"},
};

TEST(Symbols, EveryTileTypeHasItsSymbolBothWays) {
    static_assert(std::size(kSymbolRows) == kTileTypeCount);
    for (const auto& row : kSymbolRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<int>(row.type), row.value);
        EXPECT_EQ(Symbols::Of(row.type), row.symbol);
        EXPECT_EQ(Symbols::TypeOf(row.symbol), row.type);
        EXPECT_EQ(TileTypeName(row.type), row.name);
    }
    EXPECT_EQ(Symbols::table, " $*=abcdABCDhv123456789_-");
}

TEST(Symbols, CharactersOutsideTheTableAreNoTileType) {
    for (const char c : {'x', '#', '0', '\t', '\0', 'E', '+'}) {
        EXPECT_FALSE(Symbols::TypeOf(c).has_value()) << int(c);
    }
    EXPECT_EQ(Symbols::Of(static_cast<TileTypes>(25)), '\0');
    EXPECT_EQ(TileTypeName(static_cast<TileTypes>(-1)), "");
}

TEST(Level, SizesAreAtLeastFour) {
    Level level;
    level.SetSizeX(3);
    level.SetSizeY(7);
    EXPECT_EQ(level.SizeX(), 4);
    EXPECT_EQ(level.SizeY(), 7);
    level.SetSizeX(-20);
    level.SetSizeY(4);
    EXPECT_EQ(level.sizeX, 4);
    EXPECT_EQ(level.sizeY, 4);
}

TEST(Levels, TemplatesAndPicturesFollowTheTileTypes) {
    Levels levels;
    EXPECT_EQ(levels.positionToSpawn, Vec3(0, 0, 0));
    EXPECT_EQ(levels.PrefabFor(TileTypes::Empty), nullptr);
    EXPECT_EQ(levels.PrefabFor(TileTypes::Player), &levels.PlayerPrefab);
    EXPECT_EQ(levels.PrefabFor(TileTypes::Wall), &levels.WallPrefab);
    EXPECT_EQ(levels.PrefabFor(TileTypes::P_EndRight), &levels.P_EndRightPrefab);
    EXPECT_EQ(levels.PrefabFor(TileTypes::P_EndLeft), &levels.P_EndLeftPrefab);
    EXPECT_EQ(levels.PrefabFor(TileTypes::WallPipes), &levels.WallPipesPrefab);
    EXPECT_EQ(levels.TextureFor(TileTypes::Empty), &levels.gridTexture);
    EXPECT_EQ(levels.TextureFor(TileTypes::P_4Way), &levels.P_4WayTexture);
    EXPECT_EQ(levels.TextureFor(TileTypes::WallPlayer), &levels.wallPlayerTexture);
    EXPECT_EQ(levels.PrefabFor(static_cast<TileTypes>(25)), nullptr);
    EXPECT_EQ(levels.TextureFor(static_cast<TileTypes>(25)), nullptr);

    // No two kinds share a slot.
    std::set<const std::string*> prefabs, textures;
    for (std::size_t i = 0; i < kTileTypeCount; ++i) {
        const auto type = static_cast<TileTypes>(i);
        if (type != TileTypes::Empty) prefabs.insert(levels.PrefabFor(type));
        textures.insert(levels.TextureFor(type));
    }
    EXPECT_EQ(prefabs.size(), kTileTypeCount - 1);
    EXPECT_EQ(textures.size(), kTileTypeCount);
    EXPECT_EQ(prefabs.count(nullptr), 0u);
    EXPECT_EQ(textures.count(nullptr), 0u);
}

TEST(Direction, ValuesAndBoardVectors) {
    EXPECT_EQ(static_cast<int>(Direction::Left), 0);
    EXPECT_EQ(static_cast<int>(Direction::Right), 1);
    EXPECT_EQ(static_cast<int>(Direction::Up), 2);
    EXPECT_EQ(static_cast<int>(Direction::Down), 3);
    EXPECT_EQ(ToVector(Direction::Left), Vec3(-1, 0, 0));
    EXPECT_EQ(ToVector(Direction::Right), Vec3(1, 0, 0));
    EXPECT_EQ(ToVector(Direction::Up), Vec3(0, 1, 0));
    EXPECT_EQ(ToVector(Direction::Down), Vec3(0, -1, 0));
    for (const auto d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
        EXPECT_EQ(ToVector(Opposite(d)), -ToVector(d));
    }
}

TEST(Extension, ReplaceAtOverwritesAndMayLengthen) {
    struct Row {
        const char* str;
        int index;
        const char* replace;
        const char* expected;
    };
    const Row rows[] = {
        {"$****$", 2, "hv", "$*hv*$"},
        {"$****$", 0, "=", "=****$"},
        {"abc", 2, "XYZ", "abXYZ"},  // runs past the end
        {"abc", 3, "de", "abcde"},   // at the end: appends
        {"abc", 1, "", "abc"},
        {"", 0, "ab", "ab"},
        {"abc", 4, "X", "abc"},   // beyond the end: left alone
        {"abc", -1, "X", "abc"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Extension::ReplaceAt(row.str, row.index, row.replace), row.expected)
            << row.str << " @" << row.index << " <- " << row.replace;
    }
}

TEST(Extension, PositionsRoundHalvesToEven) {
    EXPECT_EQ(Extension::RoundPosition({0.5f, 1.5f, 2.5f}), Vec3(0, 2, 2));
    EXPECT_EQ(Extension::RoundPosition({-2.5f, 3.5f, -0.4999f}), Vec3(-2, 4, 0));
    EXPECT_EQ(Extension::RoundPosition({0.9999f, -1.2f, 0.50001f}), Vec3(1, -1, 1));
}

TEST(Extension, AnglesRoundToQuarterTurnsHalvesToEven) {
    EXPECT_EQ(Extension::RoundRotation(Vec3(135, 45, 225)), Vec3(180, 0, 180));
    EXPECT_EQ(Extension::RoundRotation(Vec3(89.6f, 315, -135)), Vec3(90, 360, -180));
    EXPECT_EQ(Extension::RoundRotation(Vec3(269.9f, 0.1f, 44.9f)), Vec3(270, 0, 0));
}

TEST(Extension, RotationSnapsToTheNearestQuarterTurn) {
    const auto snapped = Extension::RoundRotation(engine::Quat::Euler(3, 82, -4));
    EXPECT_LT(engine::Quat::Angle(snapped, engine::Quat::Euler(0, 90, 0)), 0.01f);
    // A quarter turn about y takes (x, y, z) to (z, y, -x).
    EXPECT_EQ(snapped * Vec3(1, 2, 3), Vec3(3, 2, -1));
}

}  // namespace
