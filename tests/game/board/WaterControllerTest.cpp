#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Quat.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/board/BoardFixture.h"

using namespace boardtest;
using engine::Vec3;

namespace {

struct Piece {
    const char* name;
    const char* tag;
    std::vector<Cell> cells;
};

// An opening named by piece, cell index and side.
struct OpeningState {
    const char* piece;
    int cell;
    char side;
    bool shown;
};

struct TraceCase {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<const char*> flowing;
    std::vector<const char*> dry;
    std::vector<OpeningState> openings;
};

const TraceCase kTraceCases[] = {
    {"facing openings connect",
     {{"s", "PipeStart", {{0, 0, 0, "R"}}}, {"c", "Crate", {{1, 0, 0, "LR"}}}},
     {"s", "c"},
     {},
     {{"s", 0, 'R', false}, {"c", 0, 'L', false}, {"c", 0, 'R', true}}},
    {"no matching opening spills",
     {{"s", "PipeStart", {{0, 0, 0, "R"}}}, {"c", "Crate", {{1, 0, 0, "T"}}}},
     {"s"},
     {"c"},
     {{"s", 0, 'R', true}, {"c", 0, 'T', false}}},
    {"forward into the cell below",
     {{"s", "PipeStart", {{0, 0, 0, "F"}}}, {"c", "Crate", {{0, 0, 1, "KR"}}}},
     {"c"},
     {},
     {{"s", 0, 'F', false}, {"c", 0, 'K', false}, {"c", 0, 'R', true}}},
    {"back into the cell above",
     {{"s", "PipeStart", {{0, 0, 1, "K"}}}, {"c", "Crate", {{0, 0, 0, "FL"}}}},
     {"c"},
     {},
     {{"s", 0, 'K', false}, {"c", 0, 'L', true}}},
    {"a loop ends",
     {{"s", "PipeStart", {{0, 0, 0, "R"}}},
      {"a", "Crate", {{1, 0, 0, "LTR"}}},
      {"b", "Crate", {{1, 1, 0, "BR"}}},
      {"d", "Crate", {{2, 1, 0, "LB"}}},
      {"e", "Crate", {{2, 0, 0, "TL"}}}},
     {"a", "b", "d", "e"},
     {},
     {{"a", 0, 'T', false}, {"a", 0, 'R', false}, {"b", 0, 'R', false}, {"d", 0, 'B', false},
      {"e", 0, 'L', false}}},
    {"two sources meet in one piece",
     {{"s1", "PipeStart", {{0, 0, 0, "R"}}}, {"s2", "PipeStart", {{2, 0, 0, "L"}}}, {"c", "Crate", {{1, 0, 0, "LR"}}}},
     {"c"},
     {},
     {{"s1", 0, 'R', false}, {"s2", 0, 'L', false}, {"c", 0, 'L', false}, {"c", 0, 'R', false}}},
    {"an end pipe takes water and passes none on",
     {{"s", "PipeStart", {{0, 0, 0, "R"}}}, {"e", "PipeEnd", {{1, 0, 0, "LR"}}}, {"c", "Crate", {{2, 0, 0, "L"}}}},
     {"e"},
     {"c"},
     {{"s", 0, 'R', false}, {"e", 0, 'L', false}, {"e", 0, 'R', false}}},
    {"no water leaves by the side it came in, on any cell",
     {{"s", "PipeStart", {{0, 0, 0, "R"}}},
      {"c", "Crate", {{1, 0, 0, "LR"}, {1, 1, 0, "L"}}},
      {"d", "Crate", {{0, 1, 0, "R"}}}},
     {"c"},
     {"d"},
     {{"c", 0, 'R', true}, {"c", 1, 'L', false}, {"d", 0, 'R', false}}},
    {"a dry start pipe network stays dry",
     {{"s", "PipeStart", {{0, 0, 0, "T"}}}, {"c", "Crate", {{1, 0, 0, "LR"}}}},
     {"s"},
     {"c"},
     {{"s", 0, 'T', true}, {"c", 0, 'L', false}, {"c", 0, 'R', false}}},
};

class WaterTest : public BoardTest {};

TEST_F(WaterTest, TraceTable) {
    for (const TraceCase& c : kTraceCases) {
        SCOPED_TRACE(c.name);
        engine::World::Reset();
        Begin();
        std::map<std::string, GameObject*> made;
        for (const Piece& p : c.pieces) made[p.name] = AddPiece(p.name, p.tag, p.cells);
        End();
        // The level traces once at the end of its first frame; a second trace
        // must give the same board.
        for (int round = 0; round < 2; ++round) {
            if (round == 0) {
                Frames(1);
            } else {
                hud->TurnAllOff();
                hud->TraceWater();
            }
            for (const char* name : c.flowing) EXPECT_TRUE(WaterOf(made[name])->isFlowing) << name;
            for (const char* name : c.dry) EXPECT_FALSE(WaterOf(made[name])->isFlowing) << name;
            for (const OpeningState& o : c.openings) {
                GameObject* opening = OpeningOf(made[o.piece], o.cell, o.side);
                ASSERT_NE(opening, nullptr) << o.piece << o.side;
                EXPECT_EQ(opening->activeSelf(), o.shown) << o.piece << " cell " << o.cell << " " << o.side;
            }
        }
    }
}

TEST_F(WaterTest, TurnAllOffDriesEverythingButStartPipes) {
    Begin();
    GameObject* s = AddPiece("s", "PipeStart", {{0, 0, 0, "R"}});
    GameObject* c = AddPiece("c", "Crate", {{1, 0, 0, "LR"}});
    End();
    Frames(1);
    ASSERT_TRUE(WaterOf(c)->isFlowing);
    hud->TurnAllOff();
    EXPECT_TRUE(WaterOf(s)->isFlowing);
    EXPECT_FALSE(WaterOf(c)->isFlowing);
    EXPECT_FALSE(OpeningOf(c, 0, 'R')->activeSelf());
}

TEST_F(WaterTest, SideLabelsComeFromWorldPositions) {
    struct Case {
        std::vector<Vec3> markers;
        float turnZ;  // degrees about z, applied to the opening
        const char* label;
    };
    const Case cases[] = {
        {{{-0.4f, 0, 0}}, 0, "OpeningLeft"},
        {{{0.4f, 0, 0}}, 0, "OpeningRight"},
        {{{0, -0.4f, 0}}, 0, "OpeningBottom"},
        {{{0, 0.4f, 0}}, 0, "OpeningTop"},
        {{{0, 0, -0.4f}}, 0, "OpeningBack"},
        {{{0, 0, 0.4f}}, 0, "OpeningForward"},
        {{{0.25f, 0.25f, 0.25f}}, 0, ""},
        {{}, 0, ""},
        {{{0.4f, 0, 0}, {0, 0, 0}, {0, 0.4f, 0}}, 0, "OpeningTop"},
        {{{0.4f, 0, 0}, {0, 0, 0}}, 0, "OpeningRight"},
        {{{0.4f, 0, 0}}, 90, "OpeningTop"},
        {{{0.4f, 0, 0}}, 180, "OpeningLeft"},
    };
    for (const Case& c : cases) {
        GameObject* opening = GameObject::Create("Opening");
        opening->transform().SetPosition(Vec3(3, 2, 0));
        for (Vec3 m : c.markers) {
            GameObject* marker = GameObject::Create("m", &opening->transform());
            marker->transform().SetLocalPosition(m);
        }
        opening->transform().SetRotation(engine::Quat::Euler(Vec3(0, 0, c.turnZ)));
        EXPECT_EQ(WaterController::DonorOpening(*opening), c.label) << c.label << " " << c.turnZ;
    }
    const std::pair<const char*, const char*> opposite[] = {
        {"OpeningTop", "OpeningBottom"}, {"OpeningRight", "OpeningLeft"}, {"OpeningBack", "OpeningForward"}, {"", ""}};
    for (auto [a, b] : opposite) {
        EXPECT_EQ(WaterController::RecipientOpening(a), b);
        EXPECT_EQ(WaterController::RecipientOpening(b), a);
    }
    EXPECT_EQ(WaterController::OneOver(Vec3(1, 1, 0), "OpeningForward"), Vec3(1, 1, 1));
    EXPECT_EQ(WaterController::OneOver(Vec3(1, 1, 0), "OpeningBack"), Vec3(1, 1, -1));
    EXPECT_EQ(WaterController::OneOver(Vec3(1, 1, 0), "OpeningBottom"), Vec3(1, 0, 0));
    EXPECT_EQ(WaterController::OneOver(Vec3(1, 1, 0), ""), Vec3(1, 1, 0));
}

TEST_F(WaterTest, PiecesTakeTheLevelColours) {
    Begin();
    auto plain = engine::Material::Create();
    plain->SetColor("_Color", engine::Color::blue());
    auto magnet = engine::Material::Create();
    magnet->SetColor("_Color", engine::Color::red());
    hud->pipeMaterial = plain;
    hud->magnetMaterial = magnet;
    GameObject* piece = AddPiece("c", "Crate", {{0, 0, 0, "L"}});
    GameObject* mesh = GameObject::Create("Mesh", piece->transform().GetChild(0));
    mesh->tag = "PipeMesh";
    auto* renderer = mesh->AddComponent<engine::MeshRenderer>();
    GameObject* other = AddPiece("m", "Crate", {{3, 0, 0, "L"}});
    WaterOf(other)->isMagnetic = true;
    GameObject* holder = GameObject::Create("Holder", &other->transform());
    holder->tag = "PipeMeshHolder";
    GameObject* otherMesh = GameObject::Create("Mesh", &holder->transform());
    otherMesh->tag = "PipeMesh";
    auto* otherRenderer = otherMesh->AddComponent<engine::MeshRenderer>();
    End();
    Frames(1);
    EXPECT_EQ(renderer->material()->color().b, 1.0f);
    EXPECT_EQ(plain->color().b, 1.0f);  // the shared material is untouched
    EXPECT_EQ(otherRenderer->sharedMaterial(), magnet);
}

}  // namespace
