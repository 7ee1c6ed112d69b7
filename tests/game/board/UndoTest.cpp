// Undo, held undo, restart and the level's undo and restart buttons.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "game/board/GameHud.h"
#include "game/board/STilePosition.h"
#include "tests/game/board/BoardFixture.h"

using namespace boardtest;
using engine::Vec3;

namespace {

class UndoTest : public BoardTest {
public:
    // Player at the origin, a piece two cells to the right; no exit, so play
    // starts after the first frame.
    void BuildRow() {
        LoadRows({".......", "...@.c.", "......."});
        Frames(1);
        piece = pieces[0];
        cube = piece->GetComponent<Sokoban::CubeController>();
        // The level's own buttons.
        undoControl = GameObject::Find("UndoButton")->GetComponent<ButtonController>();
        restartControl = GameObject::Find("RestartButton")->GetComponent<ButtonController>();
        undoButton = undoControl->theButton.get();
        restartButton = restartControl->theButton.get();
    }

    // 'R' 'L' 'U' 'D' steps, 'u' one undo (pressed and released), 'r' restart.
    void Do(char action) {
        switch (action) {
            case 'R': Step(1, 0); break;
            case 'L': Step(-1, 0); break;
            case 'U': Step(0, 1); break;
            case 'D': Step(0, -1); break;
            case 'u':
                hud->UIUndo();
                hud->UIUndoUp();
                break;
            case 'r': hud->UIRestart(); break;
        }
    }

    // Every history list holds one entry per step, and the cursor lies inside them.
    void ExpectListsInStep() {
        const std::size_t n = player->undoPositions.size();
        EXPECT_EQ(player->undoDirections.size(), n);
        EXPECT_EQ(cube->undoPositions.size(), n);
        EXPECT_EQ(cube->undoRotations.size(), n);
        EXPECT_LT(static_cast<std::size_t>(hud->undoPositionIndex), n);
        EXPECT_GE(hud->undoPositionIndex, 0);
    }

    GameObject* piece = nullptr;
    Sokoban::CubeController* cube = nullptr;
};

struct After {
    char action;
    Vec3 player;
    float pieceX;
    int cursor;
};

struct HistoryCase {
    const char* name;
    std::vector<After> steps;
};

const HistoryCase kHistoryCases[] = {
    {"one undo per step back to the start; nothing below it",
     {{'R', {1, 0, 0}, 3 - 1, 1}, {'R', {2, 0, 0}, 3, 2}, {'u', {1, 0, 0}, 2, 1}, {'u', {0, 0, 0}, 2, 0},
      {'u', {0, 0, 0}, 2, 0}}},
    {"a step after an undo replaces the undone one",
     {{'R', {1, 0, 0}, 2, 1}, {'R', {2, 0, 0}, 3, 2}, {'u', {1, 0, 0}, 2, 1}, {'U', {1, 1, 0}, 2, 2},
      {'u', {1, 0, 0}, 2, 1}, {'u', {0, 0, 0}, 2, 0}}},
    {"restart is a step that undo takes back",
     {{'R', {1, 0, 0}, 2, 1}, {'R', {2, 0, 0}, 3, 2}, {'r', {0, 0, 0}, 2, 3}, {'u', {2, 0, 0}, 3, 2},
      {'u', {1, 0, 0}, 2, 1}}},
    {"step, undo, restart, step, undo ends on the restarted board",
     {{'R', {1, 0, 0}, 2, 1}, {'u', {0, 0, 0}, 2, 0}, {'r', {0, 0, 0}, 2, 1}, {'U', {0, 1, 0}, 2, 2},
      {'u', {0, 0, 0}, 2, 1}, {'u', {0, 0, 0}, 2, 0}}},
};

TEST_F(UndoTest, HistoryTable) {
    for (const HistoryCase& c : kHistoryCases) {
        SCOPED_TRACE(c.name);
        engine::World::Reset();
        BuildRow();
        int i = 0;
        for (const After& a : c.steps) {
            SCOPED_TRACE(testing::Message() << "action " << i++ << " '" << a.action << "'");
            Do(a.action);
            EXPECT_EQ(PlayerAt(), a.player);
            EXPECT_EQ(piece->transform().position(), Vec3(a.pieceX, 0, 0));
            EXPECT_EQ(hud->undoPositionIndex, a.cursor);
            ExpectListsInStep();
        }
    }
}

TEST_F(UndoTest, UndoRestoresTheFacingOfEachEntry) {
    BuildRow();
    engine::Transform& graphics = player->playerGraphics->transform();
    Step(-1, 0);  // faces left
    Step(0, 1);   // faces up
    Step(1, 0);   // faces right
    struct Want {
        bool up, down, facingRight;
        float scaleX;
    };
    const Want wants[] = {{true, false, true, 0.4f}, {false, false, false, -0.4f}, {false, true, false, -0.4f}};
    for (const Want& w : wants) {
        Do('u');
        EXPECT_EQ(player->up, w.up);
        EXPECT_EQ(player->down, w.down);
        EXPECT_EQ(player->facingRight, w.facingRight);
        EXPECT_FLOAT_EQ(graphics.localScale().x, w.scaleX);
    }
}

TEST_F(UndoTest, HoldingUndoRepeatsUntilReleased) {
    BuildRow();
    for (int i = 0; i < 8; ++i) Step(i % 2 ? -1.0f : 1.0f, 0);
    ASSERT_EQ(hud->undoPositionIndex, 8);

    undoButton->OnPointerDown({0, 0});
    EXPECT_EQ(hud->undoPositionIndex, 7);  // at once
    EXPECT_TRUE(hud->holdingUndo);
    EXPECT_TRUE(hud->isUndoing);
    // Input is refused while the button is held.
    player->GetInput(0, 1);
    EXPECT_FALSE(player->isMoving);

    Frames(29);  // under 0.5 s
    EXPECT_EQ(hud->undoPositionIndex, 7);
    Frames(1);
    EXPECT_EQ(hud->undoPositionIndex, 6);
    Frames(5);  // 0.075 s later
    EXPECT_EQ(hud->undoPositionIndex, 5);
    Frames(5);
    EXPECT_EQ(hud->undoPositionIndex, 4);

    undoButton->OnPointerUp({0, 0}, true);
    EXPECT_FALSE(hud->holdingUndo);
    Frames(30);
    EXPECT_EQ(hud->undoPositionIndex, 4);
    EXPECT_FALSE(hud->isUndoing);
    Step(0, 1);
    EXPECT_EQ(hud->undoPositionIndex, 5);

    // Held to the start of the history, the repeat stops there.
    undoButton->OnPointerDown({0, 0});
    Frames(120);
    EXPECT_EQ(hud->undoPositionIndex, 0);
    EXPECT_FALSE(hud->isUndoing);
    EXPECT_EQ(PlayerAt(), Vec3::zero());
    undoButton->OnPointerUp({0, 0}, true);
    EXPECT_FALSE(hud->holdingUndo);
}

TEST_F(UndoTest, ButtonsWorkOnlyWhileAnUndoCouldGoThrough) {
    struct Row {
        const char* name;
        void (*set)(UndoTest&);
        bool interactable;
    };
    const Row rows[] = {
        {"after a step", [](UndoTest&) {}, true},
        {"at the start of the history", [](UndoTest& t) { t.hud->undoPositionIndex = 0; }, false},
        {"while the player moves", [](UndoTest& t) { t.player->isMoving = true; }, false},
        {"while walking out", [](UndoTest&) { Sokoban::GameHud::CurrentLevel()->isExiting = true; }, false},
        {"once the puzzle is won", [](UndoTest&) { Sokoban::GameHud::CurrentLevel()->solvedPuzzle = true; }, false},
        {"while walking in", [](UndoTest&) { Sokoban::GameHud::CurrentLevel()->isEntering = true; }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::World::Reset();
        BuildRow();
        Step(1, 0);
        row.set(*this);
        Frames(1);
        EXPECT_EQ(undoButton->interactable, row.interactable);
        EXPECT_EQ(restartButton->interactable, row.interactable);
    }

    // Walking in or out of the level, a press that still arrives changes nothing.
    engine::World::Reset();
    BuildRow();
    Step(1, 0);
    for (bool* gate : {&Sokoban::GameHud::CurrentLevel()->isEntering, &Sokoban::GameHud::CurrentLevel()->isExiting, &Sokoban::GameHud::CurrentLevel()->solvedPuzzle}) {
        *gate = true;
        undoControl->UIUndo();
        restartControl->UIRestart();
        EXPECT_EQ(hud->undoPositionIndex, 1);
        EXPECT_EQ(PlayerAt(), Vec3(1, 0, 0));
        *gate = false;
    }

    // A moving player is not taken back either.
    player->isMoving = true;
    hud->UIUndo();
    hud->UIRestart();
    EXPECT_EQ(hud->undoPositionIndex, 1);
    player->isMoving = false;

    // Through the buttons themselves: a click restarts.
    Frames(1);
    EXPECT_TRUE(restartButton->Click());
    EXPECT_EQ(hud->undoPositionIndex, 2);
    EXPECT_EQ(PlayerAt(), Vec3::zero());
}

TEST_F(UndoTest, UndoLocksTheOpenExitAndLeavesTheHums) {
    LoadLevel({"*****", "**d*D", "***h*", "*****", "   * "}, {{"exit", {{"at", {3, 4}}, {"facing", "up"}}}});
    ExitLevel* exit = hud->exitLevel.get();
    GameObject* end = GameObject::FindWithTag(Sokoban::Tag::PipeEnd);
    auto* hum = GameObject::FindWithTag(Sokoban::Tag::SuccessHum)->GetComponent<engine::AudioSource>();
    FinishWalkIn();
    ASSERT_EQ(PlayerAt(), Vec3(1, -1, 0));

    Step(0, 1);  // solves
    ASSERT_FALSE(exit->tempWall->activeSelf());
    ASSERT_TRUE(hum->isPlaying());

    hud->UIUndo();
    hud->UIUndoUp();
    EXPECT_EQ(hud->undoPositionIndex, 0);
    EXPECT_TRUE(exit->tempWall->activeSelf());
    EXPECT_FALSE(exit->particles->activeSelf());
    EXPECT_FALSE(WaterOf(end)->isFlowing);
    EXPECT_TRUE(hum->isPlaying());  // until the next step's win test
    EXPECT_TRUE(player->canMove);
    EXPECT_FALSE(hud->freeze);

    Step(1, 0);
    EXPECT_FALSE(hum->isPlaying());
}

TEST_F(UndoTest, AFallingPieceCrushesThePlayerAndUndoOrRestartRevivesIt) {
    Begin();
    AddPlayer(Vec3::zero());
    GameObject* text = AddDeadText();
    // Raised over the cell the player walks into, with nothing under it.
    GameObject* raised = AddPiece("c", "Crate", {{1, 0, -1, ""}});
    AddUndoButtons();
    End();
    Frames(1);
    EXPECT_FALSE(text->activeSelf());

    Step(1, 0);
    EXPECT_EQ(raised->transform().position(), Vec3(1, 0, 0));
    EXPECT_TRUE(player->isDead);
    EXPECT_TRUE(text->activeSelf());
    player->GetInput(-1, 0);  // the dead do not walk
    EXPECT_FALSE(player->isMoving);

    // Restart: alive at the start, the piece raised again.
    hud->UIRestart();
    EXPECT_FALSE(player->isDead);
    EXPECT_FALSE(text->activeSelf());
    EXPECT_EQ(raised->transform().position(), Vec3(1, 0, -1));

    // Undoing the restart shows the crushed board again: a piece in the player's cell.
    hud->UIUndo();
    hud->UIUndoUp();
    EXPECT_TRUE(player->isDead);
    EXPECT_TRUE(text->activeSelf());

    // One more undo: before the fall, alive.
    hud->UIUndo();
    hud->UIUndoUp();
    EXPECT_EQ(hud->undoPositionIndex, 0);
    EXPECT_FALSE(player->isDead);
    EXPECT_FALSE(text->activeSelf());
    EXPECT_EQ(PlayerAt(), Vec3::zero());
}

TEST_F(UndoTest, ClearUndoStuffKeepsOnlyTheStart) {
    BuildRow();
    Step(1, 0);
    Step(0, 1);
    player->ClearUndoStuff();
    EXPECT_EQ(player->undoPositions, std::vector<Vec3>{Vec3::zero()});
    EXPECT_EQ(player->undoDirections, std::vector<std::string>{"down"});
}

TEST_F(UndoTest, UndoAndRestartClearTheDrawnPath) {
    BuildRow();
    GameObject* grid = GameObject::Find("GridPath");  // the level's, with two markers drawn
    GameObject::Create("Marker", &grid->transform());
    GameObject::Create("Marker", &grid->transform());
    Step(1, 0);
    hud->UIRestart();
    Frames(1);
    EXPECT_EQ(grid->transform().childCount(), 0);
    GameObject::Create("Marker", &grid->transform());
    hud->UIUndo();
    hud->UIUndoUp();
    Frames(1);
    EXPECT_EQ(grid->transform().childCount(), 0);
}

}  // namespace

namespace {

TEST_F(UndoTest, TrackedCellsKeepTheirOwnHistory) {
    // The player walks in to the origin; a dry end pipe keeps the board unsolved.
    nlohmann::json tracked = levelboard::PieceText({{1, 0, 0, ""}, {1, 1, 0, ""}}, 7, 3, false);
    tracked["trackTiles"] = true;
    LoadLevel({"A******", "*******", "   *   "}, {{"exit", {{"at", {3, 2}}, {"facing", "up"}}}, {"pieces", nlohmann::json::array({tracked})}});
    piece = pieces[0];
    cube = piece->GetComponent<Sokoban::CubeController>();
    FinishWalkIn();
    ASSERT_EQ(cube->sTiles.size(), 2u);
    engine::Transform* upper = piece->transform().GetChild(1);
    STilePosition* record = upper->gameObject().GetComponent<STilePosition>();
    ASSERT_EQ(record->undoPositions, std::vector<Vec3>{Vec3(0, 1, 0)});

    Step(1, 0);
    // As an origin shift would leave it: the cell sits two cells further along the piece.
    upper->SetLocalPosition(Vec3(0, 3, 0));
    Step(0, 1);
    Step(1, 0);
    ASSERT_EQ(record->undoPositions.size(), 4u);
    EXPECT_EQ(record->undoPositions[3], Vec3(0, 3, 0));

    Do('u');
    EXPECT_EQ(upper->localPosition(), Vec3(0, 3, 0));
    Do('u');
    EXPECT_EQ(upper->localPosition(), Vec3(0, 1, 0));
    upper->SetLocalPosition(Vec3(0, 3, 0));
    Do('r');
    EXPECT_EQ(upper->localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(record->undoPositions.size(), 3u);  // the undone steps went, the restart came
    Do('u');
    EXPECT_EQ(upper->localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(piece->transform().position(), Vec3(2, 0, 0));
}

}  // namespace
