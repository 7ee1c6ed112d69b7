#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/content/LevelFile.h"
#include "game/hints/PuzzleLikeness.h"

namespace {

LevelFile::Data Parse(const std::string& text) {
    LevelFile::Result parsed = LevelFile::Parse(text, "test.json");
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.ok() ? *parsed.data : LevelFile::Data{};
}

// A straight between a start (opening right) and an end (opening left), a
// pocket on the right of the player's room.
constexpr const char* kPocket =
    R"({"name":"p","board":["$$$$$","$d*D$","$*h*$","$$**$","$$*$$"],"exit":{"at":[2,4],"facing":"up"}})";
// Mirrored left to right: the pipes' openings mirror with it (the start now
// opens left, the end right).
constexpr const char* kPocketMirrored =
    R"({"name":"m","board":["$$$$$","$C*c$","$*h*$","$**$$","$$*$$"],"exit":{"at":[2,4],"facing":"up"}})";
// Turned a quarter clockwise: the straight stands upright, the start opens
// down, the end up, and the exit is on the left edge.
constexpr const char* kPocketTurned =
    R"({"name":"t","board":["$$$$$","$$*b$","**v*$","$**A$","$$$$$"],"exit":{"at":[0,2],"facing":"right"}})";
// The pocket moved to the left, the pipes as they were.
constexpr const char* kPocketMirroredWalls =
    R"({"name":"w","board":["$$$$$","$d*D$","$*h*$","$**$$","$$*$$"],"exit":{"at":[2,4],"facing":"up"}})";
// Another idea on a bigger board.
constexpr const char* kOther =
    R"({"name":"o","board":["$$$$$$$","$d**D*$","$*****$","$*hh**$","$*****$","$$$$$*$"],
        "exit":{"at":[5,5],"facing":"up"},"magnetic":[[2,3],[3,3]]})";

TEST(PuzzleLikenessTest, CopiesTurnedOrMirroredAgreeWholeAndOthersDoNot) {
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        int percent;
        std::optional<PuzzleLikeness::Symmetry> symmetry;
    };
    const Case cases[] = {
        {"itself", kPocket, kPocket, 100, PuzzleLikeness::Symmetry{0, false}},
        {"mirrored", kPocket, kPocketMirrored, 100, PuzzleLikeness::Symmetry{0, true}},
        {"turned, other sizes", kPocket, kPocketTurned, 100, PuzzleLikeness::Symmetry{3, false}},
        // One wall moved: however it is read, 2 of the 12 cells inside the walls disagree.
        {"walls mirrored, pipes not", kPocket, kPocketMirroredWalls, 83, std::nullopt},
        {"another board", kPocket, kOther, 24, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PuzzleLikeness::Agreement both = PuzzleLikeness::Agree(Parse(c.a), Parse(c.b));
        EXPECT_EQ(both.percent, c.percent);
        if (c.symmetry) {
            EXPECT_EQ(both.symmetry.quarters, c.symmetry->quarters);
            EXPECT_EQ(both.symmetry.mirrored, c.symmetry->mirrored);
        }
        // Either way round.
        EXPECT_EQ(PuzzleLikeness::Agree(Parse(c.b), Parse(c.a)).percent, c.percent);
    }
}

TEST(PuzzleLikenessTest, ASolutionIsFoundInsideAnotherUnderTheMapsOfItsMoves) {
    struct Case {
        const char* outer;
        const char* inner;
        std::optional<PuzzleLikeness::Symmetry> found;
    };
    const Case cases[] = {
        {"RRUULLDD", "UULL", PuzzleLikeness::Symmetry{0, false}},
        {"LUURRD", "RUULLD", PuzzleLikeness::Symmetry{0, true}},
        // A quarter clockwise: right goes down, down goes left.
        {"UDDLLR", "RRDD", PuzzleLikeness::Symmetry{1, false}},
        {"UUUU", "DDDD", PuzzleLikeness::Symmetry{2, false}},
        {"UDUDLR", "LLL", std::nullopt},
        {"UUL", "UULL", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outer) + " / " + c.inner);
        const auto found = PuzzleLikeness::Contains(c.outer, c.inner);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (!found) continue;
        EXPECT_EQ(found->quarters, c.found->quarters);
        EXPECT_EQ(found->mirrored, c.found->mirrored);
    }
}

}  // namespace
