#pragma once
// A clean world over scratch data folders, and a byte builder for save files
// laid out as .NET's BinaryFormatter writes them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/progress/SaveData.h"
#include "tests/engine/StorageFixture.h"

namespace savetest {

inline constexpr std::string_view kAssembly = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kListClass =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// Strings here are shorter than 128 bytes: one length byte in front.
struct Bytes {
    std::string b;
    // Where each record starts, to cut files at record boundaries.
    std::vector<std::size_t> records;

    Bytes& Record(uint8_t type) {
        records.push_back(b.size());
        return U8(type);
    }
    Bytes& U8(uint8_t v) {
        b.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& Str(std::string_view s) {
        EXPECT_LT(s.size(), 128u);
        U8(static_cast<uint8_t>(s.size()));
        b.append(s);
        return *this;
    }
};

struct FileShape {
    std::string rootClass = "PuzzleData";
    int32_t rootId = 1;
    int32_t listSize = 2;
    int32_t arrayLength = 4;
    bool lastSharesListItem = true;
};

// BinaryFormatter's layout of PuzzleData { ["1-Door Mat", "2-Elbow"],
// "2-Elbow", "IslandTwo" }, the list grown to capacity 4 by two adds. With
// lastSharesListItem the list's second item is the very string instance of
// lastPuzzlePlayed, as it is when the game stored one name in both.
inline Bytes DotNetSave(const FileShape& shape = {}) {
    Bytes f;
    f.Record(0x00).I32(shape.rootId).I32(-1).I32(1).I32(0);  // header, version 1.0
    f.Record(0x0C).I32(2).Str(kAssembly);                     // BinaryLibrary 2
    f.Record(0x05).I32(1).Str(shape.rootClass).I32(3)         // ClassWithMembersAndTypes
        .Str("completedPuzzles").Str("lastPuzzlePlayed").Str("currentIsland")
        .U8(0x03).U8(0x01).U8(0x01)  // SystemClass, String, String
        .Str(kListClass)
        .I32(2);
    f.Record(0x09).I32(3);                    // completedPuzzles -> list 3
    f.Record(0x06).I32(4).Str("2-Elbow");     // lastPuzzlePlayed
    f.Record(0x06).I32(5).Str("IslandTwo");   // currentIsland
    f.Record(0x04).I32(3).Str(kListClass).I32(3).Str("_items").Str("_size").Str("_version")
        .U8(0x06).U8(0x00).U8(0x00).U8(0x08).U8(0x08)
        .U8(0x09).I32(6)  // _items -> array 6
        .I32(shape.listSize).I32(2);
    f.Record(0x11).I32(6).I32(shape.arrayLength);  // ArraySingleString
    f.Record(0x06).I32(7).Str("1-Door Mat");
    if (shape.lastSharesListItem)
        f.Record(0x09).I32(4);
    else
        f.Record(0x06).I32(8).Str("2-Elbow");
    f.Record(0x0D).U8(2);  // two nulls
    f.Record(0x0B);        // MessageEnd
    return f;
}

class SaveFixture : public engine::testing::StorageFixture {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        engine::World::Reset();
    }
    void TearDown() override {
        engine::World::Reset();
        StorageFixture::TearDown();
    }

    static std::string SavePath() { return SaveData::SaveFilePath(); }
    static bool IsFresh() {
        return SaveData::completedPuzzles.empty() && !SaveData::lastPuzzlePlayed &&
               SaveData::currentIsland == std::optional<std::string>("Island");
    }
    static void SetProgress(std::vector<std::string> puzzles, std::optional<std::string> last,
                            std::optional<std::string> island) {
        SaveData::completedPuzzles = std::move(puzzles);
        SaveData::lastPuzzlePlayed = std::move(last);
        SaveData::currentIsland = std::move(island);
    }
};

}  // namespace savetest
