// Push planning and the move sequence of a pipe piece, on tiny boards: lettered
// ones from level text through the loader and builder, the rest by hand.
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Quat.h"
#include "engine/core/Random.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/board/WaterController.h"
#include "game/pieces/CubeController.h"
#include "tests/game/board/LevelBoard.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::BoxCollider;
using engine::GameObject;
using engine::Quat;
using engine::Rigidbody;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using Sokoban::CubeController;
using Sokoban::GameHud;
using Sokoban::PlayerController;

namespace {

constexpr float kDt = 1.0f / 60.0f;

bool Contains(const std::vector<engine::Ref<CubeController>>& list, const CubeController* cube) {
    for (const auto& c : list)
        if (c.get() == cube) return true;
    return false;
}

void ExpectVecEq(Vec3 actual, Vec3 expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

void ExpectVecNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class PiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        engine::Random::InitState(11);
        World::Current().BeginBuild();

        GameObject* hudGo = GameObject::Create("GameHud");
        hud = hudGo->AddComponent<GameHud>();
        hud->SetEnabled(false);  // the level start is not what these boards test
        moveSource = hudGo->AddComponent<AudioSource>();
        clangSource = hudGo->AddComponent<AudioSource>();
        hud->movePipeSource = moveSource;
        hud->hitMetalSource = clangSource;
        hud->pushSound = Clip("push");
        hud->rotateUpSound = Clip("rotate up");
        hud->rotateDownSound = Clip("rotate down");
        hud->hitMetalSound = Clip("metal");
        hud->hitHedgeSound = Clip("hedge");

        playerGo = GameObject::Create("Player");
        playerGo->tag = "Player";
        playerGo->layer = Sokoban::Layer::Player;
        playerGo->transform().SetPosition({-20, -20, 0});
        Box(playerGo, 0.8f);
        playerGo->AddComponent<Rigidbody>();
        player = playerGo->AddComponent<PlayerController>();
        player->SetEnabled(false);  // steps are driven by hand here
        player->moveSpeed = 6.0f;

        pipes = GameObject::Create("Pipes");
        walls = GameObject::Create("Wall");
        walls->tag = "Wall";
        holes = GameObject::Create("Holes");
    }

    void TearDown() override { World::Reset(); }

    static std::shared_ptr<AudioClip> Clip(const char* name) {
        return AudioClip::Create(name, std::vector<float>(44100, 0.1f), 44100);
    }

    static BoxCollider* Box(GameObject* go, float size) {
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({size, size, size});
        return box;
    }

    // By hand (tests/game/board/LevelBoard.h): these boards turn pieces
    // upright, raise walls and start pipes a level and drop cells off the
    // centred grid, which the level format cannot say. Each cell has one
    // opening, to the right.
    static std::vector<levelboard::HandCell> Cells(const std::vector<Vec3>& cells) {
        std::vector<levelboard::HandCell> out;
        for (Vec3 c : cells) out.push_back({c.x, c.y, c.z, "R"});
        return out;
    }

    // `euler` turns the root before its cells are placed (at world positions),
    // as a piece authored lying and stood up would be.
    CubeController* Piece(const std::string& name, const std::vector<Vec3>& cells, std::optional<Vec3> root = {},
                          Vec3 euler = {}) {
        return levelboard::Piece(name, Sokoban::Tag::Crate, Cells(cells), pipes, root, euler)->GetComponent<CubeController>();
    }
    GameObject* Wall(Vec3 at) { return levelboard::Wall(at, walls); }
    void Hole(Vec3 at) { levelboard::Hole(at, holes); }
    void StartPipe(Vec3 at) { levelboard::Piece("Start", Sokoban::Tag::PipeStart, Cells({at}), pipes); }

    // A board from level text, built by the real loader and builder in place
    // of SetUp's: letters are movable pieces without openings (equal
    // letters, one piece), '#' a wall, '-' a block for pipes only, 'S' a
    // start pipe, '_' a hole, '.' floor. `links` ("AB") links two pieces as
    // magnets do. The level's controller and the player sleep, as on the
    // hand-made boards, so only the pieces' own planning runs.
    std::map<char, CubeController*> Board(const std::vector<std::string>& rows, const std::string& links = "") {
        World::Reset();
        engine::Random::InitState(11);
        pipes = walls = holes = nullptr;  // SetUp's, gone with it
        std::vector<std::string> symbols = rows;
        std::map<char, std::vector<LevelFile::Cell>> cells;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t i = 0; i < rows[r].size(); ++i) {
                char& ch = symbols[r][i];
                if (ch >= 'A' && ch <= 'H') cells[ch].push_back({static_cast<int>(i) + 1, static_cast<int>(r) + 1});
                ch = ch == '#' ? '$' : ch == 'S' ? 'a' : ch == '-' || ch == '_' ? ch : '*';
            }
        }
        nlohmann::json pieces = nlohmann::json::array();
        for (const auto& [letter, list] : cells) {
            nlohmann::json piece = {{"cells", nlohmann::json::array()}};
            for (const LevelFile::Cell& c : list) piece["cells"].push_back({{"at", {c.col, c.row}}});
            pieces.push_back(piece);
        }
        nlohmann::json members = {{"pieces", pieces}};
        const std::vector<std::string> board = levelboard::Ringed(symbols, members);
        std::map<char, CubeController*> made;
        levelboard::Load(levelboard::LevelText("Board", board, members), [&](const LevelFile::Data& level) {
            auto piece = level.pieces.begin();  // in the letters' order
            for (const auto& [letter, list] : cells)
                made[letter] = levelboard::PieceAt((piece++)->cells.front().at)->GetComponent<CubeController>();
            if (links.size() == 2) {
                CubeController* a = made.at(links[0]);
                CubeController* b = made.at(links[1]);
                a->GetComponent<WaterController>()->magnetLinks.emplace_back(&b->gameObject());
                b->GetComponent<WaterController>()->magnetLinks.emplace_back(&a->gameObject());
            }
            hud = World::Current().FindObjectOfType<GameHud>();
            hud->SetEnabled(false);
            moveSource = hud->movePipeSource.get();
            clangSource = hud->hitMetalSource.get();
            player = World::Current().FindObjectOfType<PlayerController>();
            player->SetEnabled(false);
            playerGo = &player->gameObject();
        });
        built_ = true;
        return made;
    }

    // Ends the build (pieces wake and wire themselves) and runs their first frame.
    void Finish() {
        if (!built_) World::Current().EndBuild();
        World::Current().Frame(kDt);
    }

    // The player's side of a step test for one piece in the target cell.
    // `plan` stands in for the tilt choice made before the piece is asked.
    bool Push(CubeController* piece, Vec3 direction, const std::function<void()>& plan = {}) {
        for (CubeController* c : World::Current().FindObjectsOfType<CubeController>()) c->ResetThemTings();
        player->cubesToMove.clear();
        piece->pushedByPlayer = true;
        if (plan) plan();
        const bool granted = piece->CanMove(direction, true);
        if (granted) piece->shouldMove = true;
        return granted;
    }

    // The player's side of a granted step.
    void StartMoves(Vec2 input) {
        std::vector<CubeController*> moving;
        for (const auto& c : player->cubesToMove) moving.push_back(c.get());
        for (CubeController* c : moving) c->PreMovePhaseOne(input);
        for (CubeController* c : moving) c->PreMovePhaseTwo(input);
        for (CubeController* c : moving)
            if (c->shouldMove && !c->isMoving) c->StartSequence(c->move(input));
    }

    void Frame() { World::Current().Frame(kDt); }

    void RunUntilStill(int maxFrames = 240) {
        for (int i = 0; i < maxFrames; ++i) {
            bool any = false;
            for (CubeController* c : World::Current().FindObjectsOfType<CubeController>()) any = any || c->isMoving;
            if (!any) return;
            Frame();
        }
        FAIL() << "pieces still moving";
    }

    static Vec3 CellAt(CubeController* piece, int index) {
        return piece->transform().GetChild(index)->position();
    }

    GameHud* hud = nullptr;
    PlayerController* player = nullptr;
    GameObject* playerGo = nullptr;
    AudioSource* moveSource = nullptr;
    AudioSource* clangSource = nullptr;
    GameObject* pipes = nullptr;
    GameObject* walls = nullptr;
    GameObject* holes = nullptr;
    bool built_ = false;  // by the board builder, woken already
};

// ---- planning --------------------------------------------------------------

struct PlanCase {
    const char* name;
    std::vector<std::string> rows;
    const char* links;  // "AB": A and B are magnetically linked
    bool granted;
    const char* moving;  // pieces flagged to move, when granted
    const char* pushes;  // "AB BC": A pushes B, B pushes C
};

const PlanCase kPlanCases[] = {
    {"open floor", {"A."}, "", true, "A", ""},
    {"wall in front", {"A#"}, "", false, "", ""},
    {"pipe-only block in front", {"A-"}, "", false, "", ""},
    {"start pipe in front", {"AS"}, "", false, "", ""},
    {"wall two cells away", {"A.#"}, "", true, "A", ""},
    {"hole marker in front", {"A_"}, "", true, "A", ""},
    {"chain of two", {"AB."}, "", true, "AB", "AB"},
    {"chain of three", {"ABC."}, "", true, "ABC", "AB BC"},
    {"chain against a wall", {"AB#"}, "", false, "", ""},
    {"tall piece, wall before its lower cell", {"A.", "A#"}, "", false, "", ""},
    {"tall piece pushes a piece before its lower cell", {"A..", "AB."}, "", true, "AB", "AB"},
    {"linked piece moves along", {"A.", "..", "B."}, "AB", true, "AB", "AB"},
    {"linked piece against a wall", {"A.", "..", "B#"}, "AB", false, "", ""},
};

class PlanTable : public PiecesTest, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(PlanTable, PushRight) {
    const PlanCase& tc = GetParam();
    auto pieces = Board(tc.rows, tc.links);
    Finish();

    EXPECT_EQ(Push(pieces.at('A'), Vec3::right()), tc.granted);
    const std::string moving = tc.granted ? tc.moving : "";
    for (auto& [letter, cube] : pieces) {
        const bool expected = moving.find(letter) != std::string::npos;
        EXPECT_EQ(cube->shouldMove, expected) << letter;
        if (tc.granted && expected) {
            EXPECT_TRUE(Contains(player->cubesToMove, cube)) << letter;
        }
    }
    if (!tc.granted) {
        EXPECT_FALSE(Contains(player->cubesToMove, pieces.at('A')));
    }

    std::istringstream pairs(tc.pushes);
    std::string pair;
    while (pairs >> pair) {
        CubeController* pusher = pieces.at(pair[0]);
        ASSERT_EQ(pusher->cubesPushed.size(), 1u) << pair;
        EXPECT_EQ(pusher->cubesPushed[0].get(), pieces.at(pair[1])) << pair;
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, PlanTable, ::testing::ValuesIn(kPlanCases), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST_F(PiecesTest, AskingAnotherPieceDependsOnHitDistance) {
    struct Row {
        float distance;
        bool blocked;
        bool result;
        bool pushed;
    };
    const Row rows[] = {
        {0.55f, false, true, true},
        {0.55f, true, false, false},
        {1.0f, false, true, false},  // not touching: not pushed
        {1.0f, true, true, false},   // not touching: does not block
    };
    for (const Row& row : rows) {
        World::Reset();
        SetUp();
        auto pieces = Board({row.blocked ? ".AB#" : ".AB."});
        Finish();
        CubeController* a = pieces.at('A');
        CubeController* b = pieces.at('B');
        a->ResetThemTings();
        b->ResetThemTings();
        SCOPED_TRACE(testing::Message() << "distance " << row.distance << " blocked " << row.blocked);
        EXPECT_EQ(a->CanOtherCrateMove(b, Vec3::right(), row.distance), row.result);
        EXPECT_EQ(b->shouldMove, row.pushed);
        EXPECT_EQ(Contains(a->cubesPushed, b), row.pushed);
    }
}

TEST_F(PiecesTest, AMovingPieceCannotBeAsked) {
    auto pieces = Board({"AB."});
    Finish();
    pieces.at('B')->isMoving = true;
    EXPECT_FALSE(Push(pieces.at('A'), Vec3::right()));
    EXPECT_FALSE(pieces.at('B')->shouldMove);
}

TEST_F(PiecesTest, ADroppedPieceSlidesOnlyAlongHoles) {
    enum class Ahead { Hole, Nothing, Wall };
    for (Ahead ahead : {Ahead::Hole, Ahead::Nothing, Ahead::Wall}) {
        World::Reset();
        SetUp();
        Hole({0, 0, 0});
        CubeController* a = Piece("A", {{0, 0, 1}});
        if (ahead == Ahead::Hole) Hole({1, 0, 0});
        if (ahead == Ahead::Wall) Wall({1, 0, 0});
        Finish();
        SCOPED_TRACE(static_cast<int>(ahead));
        EXPECT_EQ(Push(a, Vec3::right()), ahead == Ahead::Hole);
        EXPECT_FALSE(a->rotateAtAll);  // a dropped piece never tips
    }
}

TEST_F(PiecesTest, APieceLyingOnTopIsCarriedWithoutHoldingTheLowerOneBack) {
    struct Row {
        const char* name;
        bool blockedAbove;   // something stops the upper piece
        bool restingCell;    // the upper piece also rests on the floor at (-1, 0, 0)
        bool holeUnderRest;  // ... on a hole marker there
        bool carried;
        bool upperMoves;
    };
    const Row rows[] = {
        {"free", false, false, false, true, true},
        {"blocked", true, false, false, true, false},
        {"resting on the floor", false, true, false, false, false},
        {"resting over a hole", false, true, true, true, true},
    };
    for (const Row& row : rows) {
        World::Reset();
        SetUp();
        CubeController* lower = Piece("Lower", {{0, 0, 0}});
        std::vector<Vec3> upperCells{{0, 0, -1}};
        if (row.restingCell) upperCells.push_back({-1, 0, 0});
        CubeController* upper = Piece("Upper", upperCells);
        if (row.holeUnderRest) Hole({-1, 0, 0});
        if (row.blockedAbove) Wall({1, 0, -1});
        Finish();
        SCOPED_TRACE(row.name);

        EXPECT_TRUE(Push(lower, Vec3::right()));
        EXPECT_TRUE(Contains(player->cubesToMove, lower));
        EXPECT_EQ(upper->cubeBelow.get(), row.carried ? lower : nullptr);
        EXPECT_EQ(upper->shouldMove, row.upperMoves);
        EXPECT_EQ(Contains(lower->cubesPushed, upper), row.upperMoves);
    }
}

TEST_F(PiecesTest, APieceWrappedRoundAnotherPushesItOnce) {
    // A's cell behind B pushes B, whose front cell pushes A's far arm again.
    for (bool wall : {false, true}) {
        World::Reset();
        SetUp();
        auto pieces = Board({"AAAA.", wall ? "ABBA#" : "ABBA."});
        Finish();
        SCOPED_TRACE(wall);
        CubeController* a = pieces.at('A');
        CubeController* b = pieces.at('B');
        EXPECT_EQ(Push(a, Vec3::right()), !wall);
        // A refusal leaves what planning set on others; the player moves nothing then.
        if (!wall) {
            EXPECT_TRUE(b->shouldMove);
            EXPECT_TRUE(Contains(a->cubesPushed, b));
            EXPECT_TRUE(b->cubesPushed.empty());
        }
    }
}

TEST_F(PiecesTest, AFullTipOnlyMindsWallsOnItsAxisLine) {
    struct Row {
        const char* name;
        bool rotateAtAll;
        bool doRotation;
        Vec3 wall;
        bool granted;
    };
    const Row rows[] = {
        {"full tip, wall before an off-line cell", true, true, {0, 1, 0}, true},
        {"full tip, wall before the axis", true, true, {1, 0, 0}, false},
        {"slide, wall before an off-line cell", false, true, {0, 1, 0}, false},
        {"blocked tip, wall before an off-line cell", true, false, {0, 1, 0}, false},
    };
    for (const Row& row : rows) {
        World::Reset();
        SetUp();
        // An L: the pushed cell at the origin, one cell behind it, one above that.
        CubeController* l = Piece("L", {{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}});
        Wall(row.wall);
        Finish();
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Push(l, Vec3::right(),
                       [&] {
                           l->axisTile = &l->transform().GetChild(0)->gameObject();
                           l->rotateDir = {0, -1, 0};
                           l->rotateAtAll = row.rotateAtAll;
                           l->doRotation = row.doRotation;
                       }),
                  row.granted);
    }
}

TEST_F(PiecesTest, TheResetClearsEveryPlanningFlag) {
    auto pieces = Board({"AB."});
    Finish();
    CubeController* a = pieces.at('A');
    ASSERT_TRUE(Push(a, Vec3::right()));
    a->axisTile = &a->transform().GetChild(0)->gameObject();
    a->rotateDir = {0, -1, 0};
    a->doRotation = a->rotateAtAll = false;
    a->rotatePercent = 0.5f;
    a->offsetX = 1;
    a->hitMetal = false;
    a->rotateIntoHole = true;
    a->ResetThemTings();
    EXPECT_TRUE(a->cubesPushed.empty());
    EXPECT_TRUE(a->magnetsChecked.empty());
    EXPECT_FALSE(a->axisTile);
    EXPECT_EQ(a->rotateDir, Vec3::zero());
    EXPECT_TRUE(a->doRotation && a->rotateAtAll && a->hitMetal);
    EXPECT_FALSE(a->shouldMove || a->pushedByPlayer || a->rotateIntoHole);
    EXPECT_FLOAT_EQ(a->rotatePercent, 1.0f);
    EXPECT_FLOAT_EQ(a->offsetX, 0.0f);
}

// ---- preparation -----------------------------------------------------------

TEST_F(PiecesTest, AnSPieceMovesItsOriginOntoTheAxisEnd) {
    struct Row {
        Vec2 input;
        Vec3 root;
    };
    const Row rows[] = {
        {{0, 1}, {0, 2, 0}},  // pushed along its length at the top end
        {{1, 0}, {0, 0, 0}},  // pushed across: the axis is on the origin's line
    };
    for (const Row& row : rows) {
        World::Reset();
        SetUp();
        CubeController* s = Piece("S", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
        s->isS = true;
        Finish();
        s->ResetThemTings();
        s->pushedByPlayer = true;
        s->axisTile = &s->transform().GetChild(2)->gameObject();
        s->PreMovePhaseOne(row.input);
        s->PreMovePhaseTwo(row.input);
        ExpectVecEq(s->transform().position(), row.root);
        for (int i = 0; i < 3; ++i) ExpectVecEq(CellAt(s, i), {0, static_cast<float>(i), 0});
        ExpectVecEq(s->endPosition - s->startPosition, Vec3(row.input));
    }
}

// ---- the move ----------------------------------------------------------------

TEST_F(PiecesTest, ASlideEndsExactlyOnItsEndPositionThenSnaps) {
    CubeController* a = Piece("A", {{0.02f, 0.01f, 0}});
    Finish();
    ASSERT_TRUE(Push(a, Vec3::right()));
    StartMoves({1, 0});
    const Vec3 end = a->endPosition;
    ExpectVecEq(end, {1.02f, 0.01f, 0});
    bool sawLastLerp = false;
    for (int i = 0; i < 30 && a->isMoving; ++i) {
        if (a->t >= 1.0f) {
            // The last lerped frame lands on the end exactly, before any snap.
            const Vec3 p = a->transform().position();
            EXPECT_EQ(p.x, end.x);
            EXPECT_EQ(p.y, end.y);
            sawLastLerp = true;
        } else {
            EXPECT_LT(a->transform().position().x, end.x);
        }
        Frame();
    }
    EXPECT_TRUE(sawLastLerp);
    EXPECT_FALSE(a->isMoving);
    ExpectVecEq(a->transform().position(), {1, 0, 0});
    EXPECT_EQ(a->transform().rotation(), Quat::identity());
}

TEST_F(PiecesTest, AFullTiltTurnsAQuarterAndSnaps) {
    CubeController* a = Piece("A", {{0, 0, 0}, {-1, 0, 0}});
    Finish();
    a->ResetThemTings();
    a->axisTile = &a->transform().GetChild(0)->gameObject();
    a->rotateDir = {0, -1, 0};
    a->PreMovePhaseTwo({1, 0});
    a->StartSequence(a->move({1, 0}));
    const Quat start = Quat::identity();
    const Quat end = Quat::AngleAxis(90, {0, -1, 0});
    bool sawMidway = false;
    while (a->isMoving) {
        const float turned = Quat::Angle(start, a->transform().rotation());
        if (turned > 5 && turned < 85) sawMidway = true;
        Frame();
    }
    EXPECT_TRUE(sawMidway);
    EXPECT_EQ(a->transform().rotation(), end);
    const Vec3 e = a->transform().eulerAngles();
    for (float angle : {e.x, e.y, e.z}) EXPECT_NEAR(std::remainder(angle, 90.0f), 0.0f, 1e-3f) << e;
    ExpectVecEq(a->transform().position(), {1, 0, 0});
    ExpectVecNear(CellAt(a, 1), {1, 0, -1});  // the cell behind the axis rose
}

struct TurnBackCase {
    float rotatePercent;
    bool hitMetal;
    float turnsAfter;
    const char* clang;
};

class TurnBackTable : public PiecesTest, public ::testing::WithParamInterface<TurnBackCase> {};

TEST_P(TurnBackTable, BlockedTiltTurnsBackWithAClang) {
    const TurnBackCase& tc = GetParam();
    CubeController* a = Piece("A", {{0, 0, 0}, {-1, 0, 0}});
    Finish();
    a->ResetThemTings();
    a->pushedByPlayer = true;
    a->axisTile = &a->transform().GetChild(0)->gameObject();
    a->rotateDir = {0, -1, 0};
    a->doRotation = false;
    a->rotatePercent = tc.rotatePercent;
    a->hitMetal = tc.hitMetal;
    a->PreMovePhaseTwo({1, 0});
    a->StartSequence(a->move({1, 0}));
    EXPECT_EQ(moveSource->clip, hud->rotateUpSound);

    bool turnedBack = false;
    while (a->isMoving && a->t < 1.0f) {
        const float turned = Quat::Angle(Quat::identity(), a->transform().rotation());
        if (a->t > tc.turnsAfter) {
            if (!turnedBack) {
                EXPECT_TRUE(clangSource->isPlaying()) << "t " << a->t;
                EXPECT_EQ(clangSource->clip->name(), tc.clang);
                EXPECT_EQ(moveSource->clip, hud->rotateDownSound);
                turnedBack = true;
            }
            EXPECT_NEAR(turned, 0.0f, 1e-3f) << "t " << a->t;
        } else {
            EXPECT_FALSE(clangSource->isPlaying()) << "t " << a->t;
            EXPECT_GT(turned, 1.0f) << "t " << a->t;
        }
        Frame();
    }
    EXPECT_TRUE(turnedBack);
    RunUntilStill();
    ExpectVecEq(a->transform().position(), {1, 0, 0});
    EXPECT_EQ(a->transform().rotation(), Quat::identity());
    ExpectVecEq(CellAt(a, 1), {0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(Tilts, TurnBackTable,
                         ::testing::Values(TurnBackCase{0.5f, true, 0.5f, "metal"},
                                           TurnBackCase{1.0f, false, 0.9f, "hedge"}));

TEST_F(PiecesTest, OnlyThePieceThePlayerTouchesSounds) {
    auto pieces = Board({"AB."});
    Finish();
    GameObject* other = GameObject::Create("OtherSource");
    AudioSource* otherSource = other->AddComponent<AudioSource>();
    pieces.at('B')->audioSource = otherSource;
    ASSERT_TRUE(Push(pieces.at('A'), Vec3::right()));
    StartMoves({1, 0});
    EXPECT_TRUE(moveSource->isPlaying());
    EXPECT_EQ(moveSource->clip, hud->pushSound);
    EXPECT_GE(moveSource->pitch(), 0.9f);
    EXPECT_LE(moveSource->pitch(), 1.0f);
    EXPECT_FALSE(otherSource->isPlaying());
    EXPECT_TRUE(pieces.at('B')->isMoving);
}

TEST_F(PiecesTest, AnUprightPieceLyingDownSoundsTheDownwardTilt) {
    struct Row {
        Vec3 euler;
        bool tilt;
        const char* clip;
    };
    const Row rows[] = {
        {{0, 0, 0}, false, "push"},
        {{0, 0, 0}, true, "rotate up"},
        {{90, 0, 0}, true, "rotate down"},
        {{0, 270, 0}, true, "rotate down"},
        {{0, 0, 90}, true, "rotate up"},
    };
    for (const Row& row : rows) {
        World::Reset();
        SetUp();
        CubeController* a = Piece("A", {{0, 0, 0}});
        a->transform().SetEulerAngles(row.euler);
        Finish();
        a->ResetThemTings();
        a->pushedByPlayer = true;
        if (row.tilt) {
            a->axisTile = &a->transform().GetChild(0)->gameObject();
            a->rotateDir = {0, -1, 0};
        }
        a->PreMovePhaseTwo({1, 0});
        a->StartSequence(a->move({1, 0}));
        SCOPED_TRACE(row.clip);
        ASSERT_TRUE(moveSource->clip);
        EXPECT_EQ(moveSource->clip->name(), row.clip);
        const float low = row.tilt ? 0.37f : 0.9f;
        const float high = row.tilt ? 0.43f : 1.0f;
        EXPECT_GE(moveSource->pitch(), low);
        EXPECT_LE(moveSource->pitch(), high);
    }
}

TEST_F(PiecesTest, FreezeStopsThePositionButNotTheTurn) {
    CubeController* a = Piece("A", {{0, 0, 0}, {-1, 0, 0}});
    Finish();
    a->ResetThemTings();
    a->axisTile = &a->transform().GetChild(0)->gameObject();
    a->rotateDir = {0, -1, 0};
    a->PreMovePhaseTwo({1, 0});
    hud->freeze = true;
    a->StartSequence(a->move({1, 0}));
    while (a->isMoving) {
        ExpectVecEq(a->transform().position(), {0, 0, 0});
        Frame();
    }
    ExpectVecEq(a->transform().position(), {0, 0, 0});
    EXPECT_EQ(a->transform().rotation(), Quat::AngleAxis(90, {0, -1, 0}));
}

TEST_F(PiecesTest, ARaisedPieceSettlesLevelByLevelUntilHeld) {
    struct Row {
        const char* name;
        bool wallBelow;
        float endZ;
    };
    const Row rows[] = {{"nothing below", false, 0.0f}, {"wall below", true, -1.0f}};
    for (const Row& row : rows) {
        World::Reset();
        SetUp();
        CubeController* a = Piece("A", {{0, 0, -1}});
        if (row.wallBelow) Wall({1, 0, 0});
        Finish();
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Push(a, Vec3::right()));  // a one-cell-tall wall does not stop a raised cell
        StartMoves({1, 0});
        RunUntilStill();
        ExpectVecEq(a->transform().position(), {1, 0, row.endZ});
        ExpectVecEq(a->endPosition, {1, 0, row.endZ});
    }
}

TEST_F(PiecesTest, ALentAxisIsGivenBackAndARaisedOriginSettlesFromWhereItIs) {
    // A magnetic piece tips about a cell of another piece: its origin rides
    // on that axis for the move and is put back on its own cell afterwards.
    CubeController* pivot = Piece("Pivot", {{0, 0, 0}});
    CubeController* m = Piece("M", {{-1, 0, 0}});
    m->GetComponent<WaterController>()->isMagnetic = true;
    Finish();
    m->ResetThemTings();
    m->axisTile = &pivot->transform().GetChild(0)->gameObject();
    m->rotateDir = {0, -1, 0};
    m->offsetX = 1;  // axis minus the root
    m->PreMovePhaseTwo({1, 0});
    ExpectVecEq(m->transform().position(), {0, 0, 0});
    ExpectVecEq(CellAt(m, 0), {-1, 0, 0});
    ExpectVecEq(m->endPosition - m->startPosition, {1, 0, 0});

    m->StartSequence(m->move({1, 0}));
    RunUntilStill();
    // The cell swung over the axis to (1, 0, -1), then came down onto the floor.
    ExpectVecNear(CellAt(m, 0), {1, 0, 0});
    ExpectVecEq(m->transform().position(), {1, 0, 0});
}

TEST_F(PiecesTest, AFallingPieceCrushesThePlayer) {
    for (bool falling : {false, true}) {
        World::Reset();
        SetUp();
        CubeController* a = Piece("A", {{1, 0, -1}});
        playerGo->transform().SetPosition({1, 0, 0});
        Finish();
        SCOPED_TRACE(falling);
        a->isFalling = falling;
        a->transform().SetPosition({1, 0, -0.3f});
        Frame();
        EXPECT_EQ(player->isDead, falling);
    }
}

// ---- tilting shapes ----------------------------------------------------------

// Something on the board around a tilting piece.
struct Around {
    char kind;  // '#' wall, '_' hole, 'S' start pipe, 'B' a cell of one other piece
    Vec3 at;
};

struct TiltCase {
    const char* name;
    std::vector<Vec3> cells;  // world cells; the root stands on the first
    Vec3 euler;               // standing pieces are lying ones turned up
    std::vector<int> joints;  // cell indices; -1 is a joint marker beside the pushed cell
    int pushed;
    Vec2 input;
    std::vector<Around> around;
    bool isS;
    // what the planning decides
    bool tips;  // an axis is chosen
    bool rotateAtAll;
    bool doRotation;
    float rotatePercent;
    bool hitMetal;
    // what the move does
    const char* sound;  // the first clip
    const char* clang;  // the clip of the turn-back, or none
    std::vector<Vec3> endCells;
    std::vector<Vec3> otherEndCells;  // of piece B
};

constexpr Vec3 kStood{0, 90, 0};  // local +x points up out of the board

const TiltCase kTiltCases[] = {
    {"no joint beside the pushed cell slides", {{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}}, {}, {0}, 1, {1, 0}, {},
     false, false, true, true, 1.0f, true, "push", nullptr, {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}}, {}},
    {"clear sweep tips a quarter turn", {{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}}, {}, {0}, 2, {1, 0}, {},
     false, true, true, true, 1.0f, true, "rotate up", nullptr, {{1, 0, 0}, {1, 0, -1}, {1, 1, 0}}, {}},
    {"upright piece lies down", {{0, 0, 0}, {0, 0, -1}}, kStood, {0}, 0, {1, 0}, {},
     false, true, true, true, 1.0f, true, "rotate down", nullptr, {{1, 0, 0}, {2, 0, 0}}, {}},
    {"raised joint never tips", {{0, 0, 0}, {0, 0, -1}}, kStood, {1}, 0, {1, 0}, {},
     false, false, false, true, 1.0f, true, "push", nullptr, {{1, 0, 0}, {1, 0, -1}}, {}},
    {"first swept cell taken slides and pushes", {{0, 0, 0}, {0, 0, -1}}, kStood, {0}, 0, {1, 0},
     {{'B', {1, 0, 0}}, {'B', {1, 0, -1}}},
     false, true, false, false, 0.5f, true, "push", nullptr, {{1, 0, 0}, {1, 0, -1}}, {{2, 0, 0}, {2, 0, -1}}},
    {"wall further on swings back at half with the hedge", {{0, 0, 0}, {0, 0, -1}}, kStood, {0}, 0, {1, 0},
     {{'#', {2, 0, 0}}},
     false, true, true, false, 0.5f, false, "rotate down", "hedge", {{1, 0, 0}, {1, 0, -1}}, {}},
    {"two levels up, pipe cell on the floor: metal at two thirds", {{0, 0, 0}, {0, 0, -1}, {0, 0, -2}}, kStood,
     {0}, 0, {1, 0}, {{'S', {3, 0, 0}}},
     false, true, true, false, 2.0f / 3.0f, true, "rotate down", "metal", {{1, 0, 0}, {1, 0, -1}, {1, 0, -2}}, {}},
    {"two levels up, wall on the floor: hedge at two thirds", {{0, 0, 0}, {0, 0, -1}, {0, 0, -2}}, kStood,
     {0}, 0, {1, 0}, {{'#', {3, 0, 0}}},
     false, true, true, false, 2.0f / 3.0f, false, "rotate down", "hedge", {{1, 0, 0}, {1, 0, -1}, {1, 0, -2}}, {}},
    {"hole markers in the sweep do not stop it", {{0, 0, 0}, {0, 0, -1}}, kStood, {0}, 0, {1, 0},
     {{'_', {1, 0, 0}}, {'_', {2, 0, 0}}},
     false, true, true, true, 1.0f, true, "rotate down", nullptr, {{1, 0, 0}, {2, 0, 0}}, {}},
    {"cell ahead over a hole tips down into it", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {2}, 0, {1, 0},
     {{'_', {1, 0, 0}}},
     false, true, true, true, 1.0f, true, "rotate up", nullptr, {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}}, {}},
    {"cell ahead on the floor slides", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {2}, 0, {1, 0}, {},
     false, false, true, true, 1.0f, true, "push", nullptr, {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {}},
    {"reaching two cells ahead over holes swings back at half",
     {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {}, {3}, 0, {1, 0}, {{'_', {1, 0, 0}}, {'_', {2, 0, 0}}},
     false, true, true, false, 0.5f, true, "rotate up", "metal", {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 1, 0}}, {}},
    // Pushed down at its top end: the origin moves there for the tip, the cells stay.
    {"S piece tips about its far end", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, {}, {-1}, 2, {0, -1},
     {{'_', {0, 1, 0}}, {'_', {0, 0, 0}}},
     true, true, true, false, 0.5f, true, "rotate up", "metal", {{0, -1, 0}, {0, 0, 0}, {0, 1, 0}}, {}},
};

class TiltTable : public PiecesTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltTable, PlanAndMove) {
    const TiltCase& tc = GetParam();
    CubeController* piece = Piece("P", tc.cells, {}, tc.euler);
    (tc.isS ? piece->isS : piece->isL) = true;
    const Vec3 pushedAt = tc.cells[static_cast<size_t>(tc.pushed)];
    for (int j : tc.joints) {
        if (j >= 0) {
            piece->jointTiles.emplace_back(&piece->transform().GetChild(j)->gameObject());
        } else {
            GameObject* marker = GameObject::Create("Joint", &piece->transform());
            marker->transform().SetPosition(pushedAt + Vec3(1, 0, 0));
            piece->jointTiles.emplace_back(marker);
        }
    }
    std::vector<Vec3> otherCells;
    for (const Around& a : tc.around) {
        if (a.kind == '#') Wall(a.at);
        if (a.kind == '_') Hole(a.at);
        if (a.kind == 'S') StartPipe(a.at);
        if (a.kind == 'B') otherCells.push_back(a.at);
    }
    CubeController* other = otherCells.empty() ? nullptr : Piece("B", otherCells);
    Finish();

    const Vec3 dir(tc.input.x, tc.input.y, 0);
    GameObject* axis = &piece->transform().GetChild(tc.pushed)->gameObject();
    ASSERT_TRUE(Push(piece, dir, [&] { piece->ShouldRotate(axis, dir); }));
    EXPECT_EQ(piece->axisTile.get(), tc.tips ? axis : nullptr);
    EXPECT_EQ(piece->rotateAtAll, tc.rotateAtAll);
    EXPECT_EQ(piece->doRotation, tc.doRotation);
    EXPECT_NEAR(piece->rotatePercent, tc.rotatePercent, 1e-5f);
    EXPECT_EQ(piece->hitMetal, tc.hitMetal);
    if (other) {
        EXPECT_TRUE(other->shouldMove);
    }

    StartMoves(tc.input);
    ASSERT_TRUE(moveSource->clip);
    EXPECT_EQ(moveSource->clip->name(), tc.sound);
    RunUntilStill();
    EXPECT_EQ(clangSource->clip ? clangSource->clip->name() : std::string("none"), tc.clang ? tc.clang : "none");
    for (size_t i = 0; i < tc.endCells.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectVecNear(CellAt(piece, static_cast<int>(i)), tc.endCells[i]);
    }
    for (size_t i = 0; i < tc.otherEndCells.size(); ++i) ExpectVecNear(CellAt(other, static_cast<int>(i)), tc.otherEndCells[i]);
    const Vec3 e = piece->transform().eulerAngles();
    for (float angle : {e.x, e.y, e.z}) EXPECT_NEAR(std::remainder(angle, 90.0f), 0.0f, 1e-3f) << e;
    if (tc.isS) {
        // The origin stayed on the pushed end through the move.
        ExpectVecEq(piece->transform().position(), pushedAt + dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TiltTable, ::testing::ValuesIn(kTiltCases), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST_F(PiecesTest, TurnBackPointComesFromTheHeightsOfObstacleAndCell) {
    struct Row {
        float colZ, pipeZ;
        bool metal;
        float start;
        float percent;
        bool hitMetal;
    };
    const Row rows[] = {
        {0, 1, false, 1.0f, 0.5f, false},           // one level up, obstacle on the floor
        {0, 2, true, 1.0f, 2.0f / 3.0f, true},      // two levels up
        {1, 2, false, 1.0f, 1.0f / 3.0f, false},    // two up, obstacle one up
        {0, 2, false, 0.5f, 0.5f, true},            // only ever lowered; the clang stays
        {1, 1, false, 1.0f, 1.0f, true},            // same height: nothing to turn back from
        {0, -1, false, 1.0f, 1.0f, true},           // a cell down in a hole
    };
    CubeController* a = Piece("A", {{0, 0, 0}});
    Finish();
    for (const Row& row : rows) {
        a->ResetThemTings();
        a->rotatePercent = row.start;
        a->RotatePercentage(row.colZ, row.pipeZ, row.metal);
        SCOPED_TRACE(testing::Message() << row.colZ << " " << row.pipeZ);
        EXPECT_NEAR(a->rotatePercent, row.percent, 1e-5f);
        EXPECT_EQ(a->hitMetal, row.hitMetal);
    }
}

TEST_F(PiecesTest, MagnetPartnersOffThePivotLineTipAboutIt) {
    struct Row {
        const char* name;
        Vec3 partner;        // its one cell, where it touches the pushed piece
        bool chained;        // a second partner clings to the first, one further left
        bool handed;
    };
    const Row rows[] = {
        {"beside the pivot line", {0, 2, 0}, false, false},
        {"off the line", {-1, 1, 0}, false, true},
        {"on top", {0, 0, -1}, false, true},
        {"off the line, with a partner of its own", {-1, 1, 0}, true, true},
    };
    for (const Row& row : rows) {
        World::Reset();
        SetUp();
        CubeController* l = Piece("L", {{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}});
        l->isL = true;
        l->jointTiles.emplace_back(&l->transform().GetChild(0)->gameObject());
        CubeController* m = Piece("M", {row.partner});
        CubeController* m2 = row.chained ? Piece("M2", {row.partner + Vec3(-1, 0, 0)}) : nullptr;
        auto* lw = l->GetComponent<WaterController>();
        auto* mw = m->GetComponent<WaterController>();
        lw->isMagnetic = mw->isMagnetic = true;
        lw->magnetLinks.emplace_back(&m->gameObject());
        mw->magnetLinks.emplace_back(&l->gameObject());
        lw->magnetsTouching.emplace_back(mw, row.partner);
        mw->magnetsTouching.emplace_back(lw, Vec3(0, 1, 0));
        if (m2) {
            auto* m2w = m2->GetComponent<WaterController>();
            m2w->isMagnetic = true;
            lw->magnetLinks.emplace_back(&m2->gameObject());
            mw->magnetLinks.emplace_back(&m2->gameObject());
            m2w->magnetLinks = {&l->gameObject(), &m->gameObject()};
            mw->magnetsTouching.emplace_back(m2w, m2->transform().position());
            m2w->magnetsTouching.emplace_back(mw, row.partner);
        }
        Finish();
        SCOPED_TRACE(row.name);

        GameObject* axis = &l->transform().GetChild(2)->gameObject();
        ASSERT_TRUE(Push(l, Vec3::right(), [&] { l->ShouldRotate(axis, Vec3::right()); }));
        EXPECT_TRUE(m->shouldMove);
        for (CubeController* partner : {m, m2}) {
            if (!partner) continue;
            EXPECT_EQ(partner->axisTile.get(), row.handed ? axis : nullptr) << partner->gameObject().name;
            if (!row.handed) continue;
            EXPECT_EQ(partner->rotateDir, l->rotateDir);
            const Vec3 offset(partner->offsetX, partner->offsetY, partner->offsetZ);
            ExpectVecEq(offset, axis->transform().position() - partner->transform().position());
        }
    }
}

// ---- holes -------------------------------------------------------------------

struct HoleCase {
    const char* name;
    std::vector<Vec3> cells;
    std::vector<Vec3> holes;
    std::vector<Vec3> walls;
    std::vector<Vec3> below;  // cells of another piece, down in a hole
    int overHoles;
    bool drops;
};

const HoleCase kHoleCases[] = {
    {"every cell over a hole drops", {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, {}, {}, 2, true},
    {"one cell on the floor holds it", {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}}, {}, {}, 1, false},
    {"no hole at all", {{0, 0, 0}}, {}, {}, {}, 0, false},
    {"a hole already filled holds it", {{0, 0, 0}}, {{0, 0, 0}}, {}, {{0, 0, 1}}, 1, false},
    {"a raised cell over nothing comes down too", {{0, 0, 0}, {1, 0, -1}}, {{0, 0, 0}}, {}, {}, 1, true},
    {"a raised cell on a wall holds it", {{0, 0, 0}, {1, 0, -1}}, {{0, 0, 0}}, {{1, 0, 0}}, {}, 1, false},
};

class HoleTable : public PiecesTest, public ::testing::WithParamInterface<HoleCase> {};

TEST_P(HoleTable, DropsOneLevelWhenNothingHoldsIt) {
    const HoleCase& tc = GetParam();
    CubeController* a = Piece("A", tc.cells);
    for (Vec3 h : tc.holes) Hole(h);
    for (Vec3 w : tc.walls) Wall(w);
    if (!tc.below.empty()) Piece("Below", tc.below);
    Finish();

    a->CheckHoles();
    EXPECT_EQ(a->selfTilesInHole, tc.overHoles);

    hud->StartSequence(a->InHole());
    int frames = 0;
    while (a->isFalling && frames < 60) {
        EXPECT_FALSE(hud->canUndo);
        Frame();
        ++frames;
    }
    EXPECT_FALSE(a->isFalling);
    EXPECT_TRUE(hud->canUndo);
    EXPECT_EQ(a->selfTilesInHole, tc.overHoles);
    if (tc.drops) {
        EXPECT_EQ(frames, 10);  // 1 / moveSpeed seconds at 60 frames a second
        EXPECT_GE(a->tilesInHole, a->totalTiles);
    }
    for (size_t i = 0; i < tc.cells.size(); ++i)
        ExpectVecNear(CellAt(a, static_cast<int>(i)), tc.cells[i] + Vec3(0, 0, tc.drops ? 1.0f : 0.0f));
}

INSTANTIATE_TEST_SUITE_P(Boards, HoleTable, ::testing::ValuesIn(kHoleCases), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST_F(PiecesTest, ADroppedPieceMovesOnOnlyAlongHoles) {
    for (bool holeAhead : {false, true}) {
        World::Reset();
        SetUp();
        CubeController* a = Piece("A", {{0, 0, 0}});
        Hole({0, 0, 0});
        if (holeAhead) Hole({1, 0, 0});
        Finish();
        SCOPED_TRACE(holeAhead);
        hud->StartSequence(a->InHole());
        for (int i = 0; i < 20; ++i) Frame();
        ExpectVecEq(a->transform().position(), {0, 0, 1});
        EXPECT_EQ(Push(a, Vec3::right()), holeAhead);
        if (!holeAhead) continue;
        StartMoves({1, 0});
        RunUntilStill();
        ExpectVecEq(a->transform().position(), {1, 0, 1});
    }
}

TEST_F(PiecesTest, APieceDroppingOntoThePlayerKillsIt) {
    // One cell goes into a hole, the raised one comes down on the player.
    CubeController* a = Piece("A", {{0, 0, 0}, {1, 0, -1}});
    Hole({0, 0, 0});
    playerGo->transform().SetPosition({1, 0, 0});
    Finish();
    ASSERT_FALSE(player->isDead);
    hud->StartSequence(a->InHole());
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(player->isDead);
    ExpectVecNear(CellAt(a, 1), {1, 0, 0});
}

TEST_F(PiecesTest, ARaisedLinkedPieceComesDownAllTheWay) {
    CubeController* a = Piece("A", {{0, 0, 0}});
    CubeController* b = Piece("B", {{1, 0, -1}});
    Hole({0, 0, 0});
    auto* aw = a->GetComponent<WaterController>();
    aw->isMagnetic = b->GetComponent<WaterController>()->isMagnetic = true;
    aw->magnetLinks.emplace_back(&b->gameObject());
    Finish();
    hud->StartSequence(a->InHole());
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(a->totalTiles, 2);
    ExpectVecEq(a->transform().position(), {0, 0, 1});
    ExpectVecEq(b->transform().position(), {1, 0, 0});
    EXPECT_TRUE(a->magnets.empty());
}

TEST_F(PiecesTest, APieceRemovedMidDropLeavesUndoUnlocked) {
    CubeController* a = Piece("A", {{0, 0, 0}});
    Hole({0, 0, 0});
    Finish();
    hud->StartSequence(a->InHole());
    Frame();
    ASSERT_FALSE(hud->canUndo);
    GameObject::Destroy(&a->gameObject());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(hud->canUndo);
}

TEST_F(PiecesTest, ACarriedSPieceRecountsItsCellsOverHoles) {
    // The S lies on the pushed piece with two cells resting over holes.
    CubeController* lower = Piece("Lower", {{0, 0, 0}});
    CubeController* s = Piece("S", {{0, 0, -1}, {-1, 0, 0}, {-2, 0, 0}});
    s->isS = true;
    Hole({-1, 0, 0});
    Hole({-2, 0, 0});
    Finish();
    s->selfTilesInHole = 0;  // stale
    ASSERT_TRUE(Push(lower, Vec3::right()));
    EXPECT_EQ(s->selfTilesInHole, 2);
    EXPECT_EQ(s->cubeBelow.get(), lower);
    EXPECT_TRUE(s->shouldMove);
}

}  // namespace
