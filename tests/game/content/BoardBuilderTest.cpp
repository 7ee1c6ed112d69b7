#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/Board.h"
#include "game/board/ButtonController.h"
#include "game/board/ExitLevel.h"
#include "game/board/GameHud.h"
#include "game/board/LevelHudLayout.h"
#include "game/board/PlateRings.h"
#include "game/board/PlayerController.h"
#include "game/board/WaterController.h"
#include "game/content/BoardBuilder.h"
#include "game/registry/BootScenes.h"
#include "game/content/LevelFile.h"
#include "game/registry/PuzzleScenes.h"
#include "game/localisation/StringLocalizer.h"
#include "game/localisation/TextManager.h"
#include "game/navigation/AStarPath.h"
#include "game/pieces/CubeController.h"
#include "game/stage/Fading.h"

using engine::GameObject;
using engine::Vec3;
using engine::World;

namespace {

// 6 x 5, so the centring has an even width and an odd height:
//   012345
// 0 $$$$$$     start, a slide piece, an end pipe
// 1 $d*hD$
// 2 $**1*$     a two-cell magnetic piece at (1,2)-(1,3), an elbow
// 3 $*_-*$     a hole (filled below by a block) and a pipe stop
// 4 $$$$*$     the exit, facing up into the board
constexpr const char* kLevel = R"({
  "name": "9-Builder",
  "board": ["$$$$$$", "$d*hD$", "$**1*$", "$*_-*$", "$$$$*$"],
  "exit": {"at": [4, 4], "facing": "up"},
  "pieces": [{"cells": [{"at": [1, 2], "open": ["left", "top"]}, {"at": [1, 3], "open": ["bottom"]}],
              "magnetic": true}],
  "blocks": [[2, 3, 1]]
})";

class BoardBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }

    static LevelFile::Data Parse(const std::string& text) {
        auto result = LevelFile::Parse(text, "test.json");
        EXPECT_TRUE(result.ok()) << result.error;
        return *result.data;
    }

    // Builds as a scene load does, inside one build scope.
    void Load(const LevelFile::Data& level) {
        level_ = level;
        engine::Scenes::Register(level_.name, [this] { BoardBuilder::Build(level_); });
        World::Current().LoadSceneNow(level_.name);
    }

    static GameObject* Named(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        return go;
    }

    static float BoxSize(const GameObject& go) {
        const auto* box = go.GetComponent<engine::BoxCollider>();
        return box ? box->size().x : -1.0f;
    }

    LevelFile::Data level_;
};

TEST_F(BoardBuilderTest, LevelControllerIsFullyConfigured) {
    Load(Parse(kLevel));
    GameObject* go = Named("GameHud");
    auto* hud = go->GetComponent<Sokoban::GameHud>();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->canSound && hud->restartSound && hud->pushSound && hud->rotateUpSound && hud->rotateDownSound &&
                hud->rotateSound && hud->hitMetalSound && hud->hitHedgeSound && hud->selectSound && hud->endSong);
    EXPECT_TRUE(hud->countUpSound && hud->movePipeSource && hud->rotateSource && hud->hitMetalSource);
    EXPECT_NE(go->GetComponent<engine::AudioSource>(), nullptr);
    EXPECT_NE(hud->masterMixer, nullptr);
    ASSERT_TRUE(hud->pipeMaterial && hud->magnetMaterial);
    EXPECT_NE(hud->pipeMaterial->GetColor("_Color"), hud->magnetMaterial->GetColor("_Color"));
    ASSERT_TRUE(hud->successBurstParticles);
    EXPECT_FALSE(hud->successBurstParticles->activeInHierarchy());  // a template never plays itself
    EXPECT_FALSE(hud->inFinalLevel);
    ASSERT_TRUE(hud->levelPipes);
    EXPECT_EQ(hud->levelPipes->transform().parent(), &go->transform());
    EXPECT_EQ(hud->player.get(), Named("Player")->GetComponent<Sokoban::PlayerController>());
    EXPECT_EQ(hud->exitLevel.get(), Named("Exit")->GetComponent<ExitLevel>());

    // Components woke after their fields were set: the first frame collects the level.
    World::Current().Frame(1.0f / 60.0f);
    EXPECT_EQ(hud->cubes.size(), 3u);
    EXPECT_EQ(hud->waters.size(), 5u);
    EXPECT_EQ(hud->endCount, 1);
    EXPECT_EQ(hud->successHums.size(), 2u);
}

TEST_F(BoardBuilderTest, FinalFlagReachesTheController) {
    std::string text = kLevel;
    text.insert(text.rfind('}'), R"(, "final": true)");
    Load(Parse(text));
    EXPECT_TRUE(Named("GameHud")->GetComponent<Sokoban::GameHud>()->inFinalLevel);
}

TEST_F(BoardBuilderTest, PlayerCameraAndGridPath) {
    Load(Parse(kLevel));
    GameObject* player = Named("Player");
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(player->layer, Sokoban::Layer::Player);
    EXPECT_FLOAT_EQ(BoxSize(*player), 0.8f);
    ASSERT_NE(player->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(player->GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_NE(player->GetComponent<engine::Animator>(), nullptr);
    EXPECT_NE(player->GetComponent<engine::AudioSource>(), nullptr);
    auto* controller = player->GetComponent<Sokoban::PlayerController>();
    ASSERT_TRUE(controller->playerGraphics && controller->deadText);
    EXPECT_EQ(controller->playerGraphics->transform().parent(), &player->transform());
    EXPECT_FLOAT_EQ(controller->playerGraphics->transform().localScale().x, 0.4f);
    EXPECT_TRUE(controller->moveSound && controller->failToPushSound);
    EXPECT_TRUE(controller->gameHud);
    // Five cells behind the exit, where the walk-in starts.
    EXPECT_EQ(player->transform().position(), Vec3(1, -7, 0));

    GameObject* camera = Named("Main Camera");
    EXPECT_EQ(camera->tag, "MainCamera");
    EXPECT_NE(camera->GetComponent<engine::Camera>(), nullptr);
    auto* fading = camera->GetComponent<Fading>();
    ASSERT_NE(fading, nullptr);
    EXPECT_TRUE(fading->fadeImage);
    // In front of the board, looking into it with a slight tilt towards its top.
    EXPECT_LT(camera->transform().position().z, -3.0f);
    const Vec3 forward = camera->transform().forward();
    EXPECT_GT(forward.z, 0.85f);
    EXPECT_GT(forward.y, 0.1f);
    EXPECT_NEAR(forward.x, 0.0f, 1e-5f);

    GameObject* grid = Named("GridPath");
    EXPECT_EQ(grid->transform().childCount(), 0);
    auto* path = grid->GetComponent<AStarPath>();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->player.get(), player);
}

TEST_F(BoardBuilderTest, ANewLevelReopensTheGatesAWonLevelClosed) {
    Load(Parse(kLevel));
    Sokoban::GameHud::CurrentLevel()->solvedPuzzle = true;
    Sokoban::GameHud::CurrentLevel()->isExiting = true;
    Load(Parse(kLevel));
    World::Current().Frame(1.0f / 60.0f);
    EXPECT_FALSE(Sokoban::GameHud::CurrentLevel()->solvedPuzzle);
    EXPECT_FALSE(Sokoban::GameHud::CurrentLevel()->isExiting);
}

TEST_F(BoardBuilderTest, WallsFloorHolesAndBlocksAreCentred) {
    Load(Parse(kLevel));
    // x = col - 3, y = 2 - row.
    GameObject* walls = Named("Walls");
    EXPECT_EQ(walls->tag, "Wall");
    EXPECT_EQ(walls->transform().childCount(), 17);
    std::set<std::pair<int, int>> wallCells;
    for (auto* wall : walls->transform().children()) {
        EXPECT_EQ(wall->gameObject().tag, "Wall");
        EXPECT_EQ(wall->gameObject().layer, 0);
        EXPECT_FLOAT_EQ(BoxSize(wall->gameObject()), 0.9f);
        const Vec3 p = wall->position();
        EXPECT_EQ(p.z, 0.0f);
        wallCells.insert({static_cast<int>(p.x) + 3, 2 - static_cast<int>(p.y)});
    }
    EXPECT_TRUE(wallCells.count({0, 0}) && wallCells.count({5, 4}) && wallCells.count({3, 4}));
    EXPECT_FALSE(wallCells.count({4, 4}));  // the exit's gap

    GameObject* floor = Named("Floor");
    EXPECT_EQ(floor->transform().childCount(), 12);  // every cell of the board but walls and the hole
    for (auto* ground : floor->transform().children()) {
        EXPECT_EQ(ground->position().z, 1.0f);
        EXPECT_EQ(ground->gameObject().GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_NE(ground->position(), Vec3(-1, -1, 1));  // no floor under the hole
    }

    GameObject* hole = Named("WallPlayer");
    EXPECT_EQ(hole->tag, "WallPlayer");
    EXPECT_EQ(hole->layer, Sokoban::Layer::Hole);
    EXPECT_EQ(hole->transform().position(), Vec3(-1, -1, 0));
    EXPECT_EQ(hole->transform().parent()->gameObject().tag, "Untagged");

    GameObject* stop = Named("WallPipes");
    EXPECT_EQ(stop->tag, "WallPipes");
    EXPECT_EQ(stop->layer, 0);
    EXPECT_EQ(stop->transform().position(), Vec3(0, -1, 0));
    EXPECT_EQ(stop->transform().parent()->gameObject().tag, "Untagged");  // the player walks through it

    GameObject* block = Named("WallPipe");
    EXPECT_EQ(block->tag, "WallPipe");
    EXPECT_EQ(block->transform().position(), Vec3(-1, -1, 1));  // under the hole, filling it
    EXPECT_FLOAT_EQ(BoxSize(*block), 0.9f);
}

TEST_F(BoardBuilderTest, PiecesHaveTheirCellsOpeningsAndRoles) {
    Load(Parse(kLevel));
    GameObject* slide = Named("piece-3-1");
    EXPECT_EQ(slide->tag, "Crate");
    EXPECT_EQ(slide->transform().position(), Vec3(0, 1, 0));
    EXPECT_EQ(slide->transform().parent()->gameObject().name, "LevelPipes");
    ASSERT_NE(slide->GetComponent<engine::Rigidbody>(), nullptr);
    auto* cube = slide->GetComponent<Sokoban::CubeController>();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->rayCastMask, 1);
    EXPECT_NE(slide->GetComponent<WaterController>(), nullptr);
    ASSERT_EQ(slide->transform().childCount(), 1);
    GameObject& tile = slide->transform().GetChild(0)->gameObject();
    EXPECT_EQ(tile.tag, "Tile");
    EXPECT_EQ(tile.layer, 0);
    EXPECT_FLOAT_EQ(BoxSize(tile), 0.9f);
    std::vector<std::string> sides;
    int meshes = 0;
    for (auto* child : tile.transform().children()) {
        GameObject& c = child->gameObject();
        if (c.tag == "PipeMesh") {
            ++meshes;
            auto* renderer = c.GetComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            EXPECT_TRUE(renderer->hasOwnMaterial() || renderer->sharedMaterial());
        }
        if (c.tag != "Opening") continue;
        EXPECT_EQ(child->position(), tile.transform().position());
        ASSERT_EQ(child->childCount(), 1);
        EXPECT_NEAR(Vec3::Distance(child->GetChild(0)->position(), child->position()), 0.4f, 1e-5f);
        sides.push_back(WaterController::DonorOpening(c));
    }
    EXPECT_GE(meshes, 1);
    EXPECT_EQ(sides, (std::vector<std::string>{"OpeningLeft", "OpeningRight"}));

    GameObject* start = Named("start-1-1");
    EXPECT_EQ(start->tag, "PipeStart");
    EXPECT_EQ(start->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(start->GetComponent<WaterController>()->isStart);
    EXPECT_EQ(start->GetComponent<engine::Rigidbody>(), nullptr);
    engine::Transform* hum = start->transform().Find("SuccessHum");
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->gameObject().tag, "SuccessHum");
    auto* humSource = hum->gameObject().GetComponent<engine::AudioSource>();
    ASSERT_NE(humSource, nullptr);
    EXPECT_TRUE(humSource->loop && humSource->clip);
    GameObject* end = Named("end-4-1");
    EXPECT_EQ(end->tag, "PipeEnd");
    EXPECT_TRUE(end->GetComponent<WaterController>()->isEnd);
    EXPECT_EQ(end->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NE(end->transform().Find("SuccessHum"), nullptr);

    // The shaped piece stands on its first cell, its second cell below it.
    GameObject* shaped = Named("piece-1-2");
    EXPECT_EQ(shaped->transform().position(), Vec3(-2, 0, 0));
    EXPECT_TRUE(shaped->GetComponent<WaterController>()->isMagnetic);
    ASSERT_EQ(shaped->transform().childCount(), 2);
    EXPECT_EQ(shaped->transform().GetChild(1)->position(), Vec3(-2, -1, 0));
    std::vector<std::string> second;
    for (auto* child : shaped->transform().GetChild(1)->children())
        if (child->gameObject().tag == "Opening") second.push_back(WaterController::DonorOpening(child->gameObject()));
    EXPECT_EQ(second, std::vector<std::string>{"OpeningBottom"});
}

TEST_F(BoardBuilderTest, ExitFacesTheBoardWithItsTriggerAndWall) {
    struct Case {
        const char* facing;
        const char* board;
        int col, row;
        Vec3 inwards;
    };
    const Case cases[] = {
        {"up", R"(["$$$$$", "$d*D$", "$***$", "$$*$$"])", 2, 3, Vec3(0, 1, 0)},
        {"down", R"(["$$*$$", "$d*D$", "$***$", "$$$$$"])", 2, 0, Vec3(0, -1, 0)},
        {"left", R"(["$$$$$", "$d*D$", "$****", "$$$$$"])", 4, 2, Vec3(-1, 0, 0)},
        {"right", R"(["$$$$$", "$d*D$", "****$", "$$$$$"])", 0, 2, Vec3(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        World::Reset();
        Load(Parse(std::string(R"({"name": "9-Exit", "board": )") + c.board + R"(, "exit": {"at": [)" +
                   std::to_string(c.col) + ", " + std::to_string(c.row) + R"(], "facing": ")" + c.facing + R"("}})"));
        GameObject* exit = Named("Exit");
        EXPECT_EQ(exit->transform().position(), level_.ToWorld({c.col, c.row, 0}));
        EXPECT_EQ(exit->transform().rotation() * Vec3(0, 1, 0), c.inwards);
        EXPECT_EQ(exit->layer, Sokoban::Layer::Watch);
        auto* trigger = exit->GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        auto* exitLevel = exit->GetComponent<ExitLevel>();
        ASSERT_TRUE(exitLevel->tempWall && exitLevel->particles);
        EXPECT_EQ(exitLevel->tempWall->name, "Tempwall");
        EXPECT_EQ(exitLevel->tempWall->tag, "Wall");
        EXPECT_EQ(exitLevel->tempWall->layer, 0);
        EXPECT_TRUE(exitLevel->tempWall->activeSelf());   // closed while unsolved
        EXPECT_FALSE(exitLevel->particles->activeSelf());

        // Default rays pass the trigger and stop at the closing wall.
        const Vec3 inside = exit->transform().position() + c.inwards;
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(inside, -c.inwards, hit, 1.0f));
        EXPECT_EQ(hit.collider->gameObject().name, "Tempwall");
        EXPECT_NEAR(hit.distance, 0.55f, 1e-4f);
        // The player walks in along the exit's line, from five cells behind it.
        EXPECT_EQ(Named("Player")->transform().position(), exit->transform().position() - c.inwards * 5.0f);
    }
}

class LevelButtonsTest : public BoardBuilderTest {
protected:
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Current().Frame(1.0f / 60.0f);
    }
    static engine::Button* ButtonNamed(const std::string& name) {
        GameObject* go = Named(name);
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
    // A finger on the button's middle for one frame, then lifted.
    static void Tap(const std::string& name) {
        const engine::Vec2 at = ButtonNamed(name)->ScreenRect().center();
        engine::Input::feed().BeginTouch(0, at);
        Frames(1);
        engine::Input::feed().EndTouch(0, at);
        Frames(1);
    }
    static void Step(engine::KeyCode key) {
        engine::Input::feed().PressKey(key);
        Frames(1);
        engine::Input::feed().ReleaseKey(key);
        Frames(30);
    }
    static std::string Label(const std::string& name) {
        return Named(name)->transform().Find("Label")->gameObject().GetComponent<engine::Text>()->text;
    }
};

TEST_F(LevelButtonsTest, UndoAndRestartAreWiredButtonsOnTheLevelCanvas) {
    Load(Parse(kLevel));
    ASSERT_NE(engine::EventSystem::current(), nullptr);
    auto* player = Named("Player")->GetComponent<Sokoban::PlayerController>();
    auto* hud = Named("GameHud")->GetComponent<Sokoban::GameHud>();
    for (const char* name : {"UndoButton", "RestartButton"}) {
        SCOPED_TRACE(name);
        GameObject* go = Named(name);
        auto* controller = go->GetComponent<ButtonController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->theButton.get(), go->GetComponent<engine::Button>());
        EXPECT_EQ(controller->player.get(), player);
        EXPECT_EQ(controller->gameHud.get(), hud);
        ASSERT_NE(go->GetComponent<engine::RectTransform>()->rootCanvas(), nullptr);
        EXPECT_EQ(go->GetComponent<engine::RectTransform>()->rootCanvas()->gameObject().name, "LevelCanvas");
        EXPECT_NE(go->transform().Find("Label")->gameObject().GetComponent<StringLocalizer>(), nullptr);
    }
    EXPECT_EQ(Label("UndoButton"), "Undo");
    EXPECT_EQ(Label("RestartButton"), "Restart");
    // Undo works on press and release, restart on a click; nothing else is bound.
    const engine::Button* undo = ButtonNamed("UndoButton");
    EXPECT_EQ(undo->onPress.listenerCount(), 1);
    EXPECT_EQ(undo->onRelease.listenerCount(), 1);
    EXPECT_EQ(undo->onClick.listenerCount(), 0);
    const engine::Button* restart = ButtonNamed("RestartButton");
    EXPECT_EQ(restart->onClick.listenerCount(), 1);
    EXPECT_EQ(restart->onPress.listenerCount() + restart->onRelease.listenerCount(), 0);
    // The path's markers are cleared by destroying its children: nothing lasting lives there.
    EXPECT_EQ(Named("GridPath")->transform().childCount(), 0);

    GameObject* dead = player->deadText.get();
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->GetComponent<engine::Text>()->text, "Squashed! Undo or restart.");
    EXPECT_NE(dead->GetComponent<StringLocalizer>(), nullptr);
    EXPECT_FALSE(dead->activeSelf());
}

// Taps made as a finger would, through the event system.
TEST_F(LevelButtonsTest, ATapUndoesOneStepAndRestartIsAStep) {
    Load(Parse(kLevel));
    Frames(120);  // the walk-in
    auto* hud = Named("GameHud")->GetComponent<Sokoban::GameHud>();
    GameObject* player = Named("Player");
    ASSERT_EQ(hud->undoPositionIndex, 0);
    EXPECT_FALSE(ButtonNamed("UndoButton")->interactable);
    EXPECT_FALSE(ButtonNamed("RestartButton")->interactable);
    Tap("RestartButton");
    EXPECT_EQ(hud->undoPositionIndex, 0);

    const Vec3 start = player->transform().position();
    Step(engine::KeyCode::LeftArrow);
    Step(engine::KeyCode::RightArrow);
    ASSERT_EQ(hud->undoPositionIndex, 2);
    const Vec3 afterOne = start + Vec3(-1, 0, 0);
    EXPECT_TRUE(ButtonNamed("UndoButton")->interactable);

    Tap("UndoButton");
    EXPECT_EQ(hud->undoPositionIndex, 1);  // one tap, one step back
    EXPECT_EQ(player->transform().position(), afterOne);
    EXPECT_FALSE(hud->holdingUndo);
    Frames(40);  // the held-undo wait runs out without undoing more
    EXPECT_EQ(hud->undoPositionIndex, 1);
    EXPECT_FALSE(hud->isUndoing);

    Tap("RestartButton");
    EXPECT_EQ(hud->undoPositionIndex, 2);
    EXPECT_EQ(player->transform().position(), start);
    // The taps were the buttons': the player did not walk towards them.
    Frames(30);
    EXPECT_EQ(player->transform().position(), start);
    EXPECT_EQ(Named("GridPath")->transform().childCount(), 0);
}

// The controls are laid out from the screen: at least a fingertip in size,
// inside the safe area, clear of each other and of every cell the camera
// frames, so no cell's tap is caught by them. Phones upright and sideways,
// a notched one at its real density, desktop windows large and small.
TEST_F(LevelButtonsTest, ControlsFitTheScreenAndLeaveEveryCellFree) {
    struct Screen {
        int width, height;
        float dpi;
        engine::Rect safe;  // empty: the whole screen
    };
    const Screen screens[] = {
        {1280, 720, 96, {}},
        {720, 1280, 96, {}},
        {2400, 1080, 96, {}},
        {390, 844, 96, {}},
        {320, 480, 96, {}},
        {1170, 2532, 460, {0, 102, 1170, 2532 - 102 - 141}},  // upright, notch at the top
        {2532, 1170, 460, {141, 63, 2532 - 2 * 141, 1170 - 63}},  // sideways
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        World::Reset();
        engine::Screen::SetSize(screen.width, screen.height);
        engine::Screen::SetDpi(screen.dpi);
        engine::Screen::SetSafeArea(screen.safe);
        Load(Parse(kLevel));
        Frames(1);
        const auto* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        const engine::Rect safe = engine::Screen::safeArea();
        const float touch = LevelHudLayout::MinTouchPixels(screen.dpi);
        std::vector<std::pair<std::string, engine::Rect>> controls;
        for (const char* name : {"UndoButton", "HelpButton", "RestartButton"}) {
            const engine::Rect rect = ButtonNamed(name)->ScreenRect();
            EXPECT_GE(rect.width, touch - 0.01f) << name;
            EXPECT_GE(rect.height, touch - 0.01f) << name;
            controls.emplace_back(name, rect);
        }
        controls.emplace_back("LevelTitle", Named("LevelTitle")->GetComponent<engine::RectTransform>()->ScreenRect());
        for (const auto& [name, rect] : controls) {
            EXPECT_TRUE(rect.x >= safe.x && rect.y >= safe.y && rect.xMax() <= safe.xMax() + 0.01f &&
                        rect.yMax() <= safe.yMax() + 0.01f)
                << name << " leaves the safe area";
        }
        const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
            return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
        };
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(overlap(controls[i].second, controls[j].second))
                    << controls[i].first << " overlaps " << controls[j].first;
        // Each cell's square, up to the top of a piece standing on it.
        for (int row = 0; row < level_.Height(); ++row)
            for (int col = 0; col < level_.Width(); ++col) {
                float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
                for (const Vec3 corner : {Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, -0.5f, -0.5f), Vec3(-0.5f, 0.5f, -0.5f),
                                          Vec3(0.5f, 0.5f, -0.5f), Vec3(-0.5f, 0.5f, 0.0f), Vec3(0.5f, 0.5f, 0.0f)}) {
                    const Vec3 p = camera->WorldToScreenPoint(level_.ToWorld({col, row, 0}) + corner);
                    lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y);
                    hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y);
                }
                const engine::Rect cell = engine::Rect::MinMax({lo[0], lo[1]}, {hi[0], hi[1]});
                for (const auto& [name, rect] : controls)
                    EXPECT_FALSE(overlap(rect, cell)) << name << " over " << col << "," << row;
            }
    }
    engine::Screen::SetDpi(96);
    engine::Screen::SetSafeArea({});
}

// Undo cannot be used before the first step, and says so plainly: grey, with
// grey text, against the usable blue and white.
TEST_F(LevelButtonsTest, AnUnusableButtonLooksUnusable) {
    Load(Parse(kLevel));
    Frames(120);  // the walk-in
    const auto looks = [&](const char* name) {
        const GameObject* button = Named(name);
        return std::pair{button->GetComponent<engine::Image>()->color,
                         button->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->color};
    };
    EXPECT_EQ(looks("UndoButton"), std::pair(LevelHudLayout::kDisabledColour, LevelHudLayout::kDisabledLabelColour));
    EXPECT_EQ(looks("HelpButton"), std::pair(LevelHudLayout::kButtonColour, LevelHudLayout::kLabelColour));
    Step(engine::KeyCode::LeftArrow);
    Frames(1);
    EXPECT_EQ(looks("UndoButton"), std::pair(LevelHudLayout::kButtonColour, LevelHudLayout::kLabelColour));
}

// The legend greets the game's first puzzle and goes with the first step;
// F1 and the "?" show and hide it anywhere. The puzzle's title is on screen.
TEST_F(LevelButtonsTest, TheLegendAndTheTitle) {
    const LevelFile::Data level = Parse(kLevel);
    World::Reset();
    engine::Scenes::Register("first", [&level] { BoardBuilder::Build(level, true); });
    World::Current().LoadSceneNow("first");
    level_ = level;
    // As the map's button and the completion screen name it.
    EXPECT_EQ(Named("LevelTitle")->GetComponent<engine::Text>()->text, "BUILDER");
    EXPECT_NE(GameObject::Find("Legend"), nullptr) << "shown on the first puzzle";
    Frames(120);
    Step(engine::KeyCode::LeftArrow);
    Frames(1);
    EXPECT_EQ(GameObject::Find("Legend"), nullptr) << "gone after the first step";
    engine::Input::feed().PressKey(engine::KeyCode::F1);
    Frames(1);
    engine::Input::feed().ReleaseKey(engine::KeyCode::F1);
    EXPECT_NE(GameObject::Find("Legend"), nullptr) << "F1 shows it";
    Tap("HelpButton");
    EXPECT_EQ(GameObject::Find("Legend"), nullptr) << "? hides it";

    Load(Parse(kLevel));
    EXPECT_EQ(GameObject::Find("Legend"), nullptr) << "other puzzles start without it";
}

TEST_F(LevelButtonsTest, LabelsAndTheDeadTextShowTheChosenLanguage) {
    engine::Resources::SetRoot(SLUICE_CONTENT_DIR);
    ASSERT_TRUE(TextManager::LoadLanguage("French"));
    Load(Parse(kLevel));
    EXPECT_EQ(Label("UndoButton"), "Annuler");
    EXPECT_EQ(Label("RestartButton"), "Recommencer");
    auto* player = Named("Player")->GetComponent<Sokoban::PlayerController>();
    player->Die();
    const std::string& shown = player->deadText->GetComponent<engine::Text>()->text;
    EXPECT_EQ(shown, TextManager::GetText("Squashed! Undo or restart."));
    EXPECT_EQ(shown.rfind("Écrasé", 0), 0u) << shown;
    engine::Resources::SetRoot("");
}

// The first puzzle's legend speaks of what the player holds (keys and a
// pointer, or fingers alone) in the chosen language, and every text of the
// puzzle's controls is one the language tables hold.
TEST_F(LevelButtonsTest, TheLegendFitsTheDeviceAndTheLanguage) {
    engine::Resources::SetRoot(SLUICE_CONTENT_DIR);
    ASSERT_TRUE(TextManager::LoadLanguage("English"));
    std::set<std::string> english;
    for (const auto& [key, text] : *TextManager::textTable) english.insert(key);
    const LevelFile::Data level = Parse(kLevel);
    struct Case {
        bool touch;
        const char* language;
        const char* opening;  // the legend's second line starts so
    };
    for (const Case c : {Case{false, "English", "Arrows or WASD"}, Case{true, "English", "Tap a cell"},
                         Case{true, "French", "Touchez une case"}, Case{false, "Japanese", "矢印キー"}}) {
        SCOPED_TRACE(std::string(c.language) + (c.touch ? ", touch" : ", keys"));
        for (const char* line : BoardBuilder::LegendLines(c.touch)) EXPECT_TRUE(english.contains(line)) << line;
        World::Reset();
        ASSERT_TRUE(TextManager::LoadLanguage(c.language));
        World::Current().Get<engine::InputSystem>().touchSupported = c.touch;
        engine::Scenes::Register("first", [&level] { BoardBuilder::Build(level, true); });
        World::Current().LoadSceneNow("first");
        const std::string legend = Named("Legend")->GetComponent<engine::Text>()->text;
        const std::size_t second = legend.find('\n') + 1;
        EXPECT_EQ(legend.compare(second, std::strlen(c.opening), c.opening), 0) << legend;
        EXPECT_EQ(std::count(legend.begin(), legend.end(), '\n'), 4) << legend;
        for (const StringLocalizer* label : World::Current().FindObjectsOfType<StringLocalizer>(true))
            EXPECT_TRUE(english.contains(label->originalText)) << label->originalText;
    }
    engine::Resources::SetRoot("");
}

TEST(PuzzleScenes, EveryShippedPuzzleIsListedAndRegistersUnderItsName) {
    World::Reset();
    const std::string dir = SLUICE_CONTENT_DIR "/levels";
    const auto index = nlohmann::json::parse(*engine::FileIO::ReadFile(dir + "/index.json"));
    std::set<std::string> listed;
    for (const auto& entry : index["puzzles"]) listed.insert(entry.get<std::string>());
    std::set<std::string> files;
    for (const std::filesystem::path& file : LevelFile::FilesIn(dir)) files.insert(file.filename().string());
    EXPECT_EQ(listed, files);

    const auto problems = PuzzleScenes::RegisterListed(SLUICE_CONTENT_DIR);
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const auto& file : files) {
        const auto level = LevelFile::Load(dir + "/" + file);
        ASSERT_TRUE(level.ok()) << level.error;
        EXPECT_TRUE(engine::Scenes::Exists(level.data->name)) << file;
        // Scene names are a digit, a dash and a title.
        const std::string& name = level.data->name;
        EXPECT_TRUE(name.size() > 2 && name[0] >= '0' && name[0] <= '9' && name[1] == '-') << name;
    }
    World::Reset();
}

TEST(PuzzleScenes, UnsafeOrDuplicateIndexEntriesAreRefused) {
    World::Reset();
    const std::string dir = std::string(SLUICE_TEST_TMP_DIR) + "/index-test";
    ASSERT_TRUE(engine::FileIO::CreateDirectories(dir + "/levels"));
    const std::string level = R"({"name": "9-Twin", "board": ["$$$$$", "$d*D$", "$$*$$"],
                                  "exit": {"at": [2, 2], "facing": "up"}})";
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic(dir + "/levels/a.json", level));
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic(dir + "/levels/b.json", level));
    // Entries the message quotes short: a deep list (quoting it whole once
    // ran out of stack) and a long name.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic(
        dir + "/levels/index.json", R"({"puzzles": ["a.json", "../a.json", "b.json", 7, "missing.json", )" + deep +
                                        ", \"" + std::string(5000, 'x') + "/.json\"]}"));
    const auto problems = PuzzleScenes::RegisterListed(dir);
    ASSERT_EQ(problems.size(), 6u);
    EXPECT_NE(problems[0].find("\"../a.json\" is not a puzzle file name"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("b.json: name: the scene '9-Twin' already exists"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("7 is not a puzzle file name"), std::string::npos) << problems[2];
    EXPECT_NE(problems[3].find("missing.json: no such file"), std::string::npos) << problems[3];
    EXPECT_EQ(problems[4], "levels/index.json: [...] is not a puzzle file name");
    EXPECT_LT(problems[5].size(), 100u) << problems[5];
    EXPECT_TRUE(engine::Scenes::Exists("9-Twin"));

    // A file opened by hand takes the shipped scene's place and position.
    const int position = engine::Scenes::BuildIndexOf("9-Twin");
    const std::string edited = R"({"name": "9-Twin", "board": ["$$$$$$", "$d**D$", "$$*$$$"],
                                   "exit": {"at": [2, 2], "facing": "up"}})";
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic(dir + "/edited.json", edited));
    std::string name;
    EXPECT_EQ(PuzzleScenes::Register(dir + "/edited.json", &name, true), "");
    EXPECT_EQ(name, "9-Twin");
    EXPECT_EQ(engine::Scenes::BuildIndexOf("9-Twin"), position);
    World::Current().LoadSceneNow("9-Twin");
    EXPECT_NE(GameObject::Find("end-4-1"), nullptr);  // the edited board, one cell wider

    // ...but never the place of one of the game's own scenes.
    BootScenes::RegisterBootScenes();
    for (const char* reserved : {"Intro", "Island", "Complete"}) {
        ASSERT_TRUE(engine::FileIO::WriteFileAtomic(dir + "/reserved.json",
                                                    R"({"name": ")" + std::string(reserved) +
                                                        R"(", "board": ["$$$$$", "$d*D$", "$$*$$"], "exit": {"at": [2, 2], "facing": "up"}})"));
        EXPECT_EQ(PuzzleScenes::Register(dir + "/reserved.json", nullptr, true),
                  "reserved.json: name: '" + std::string(reserved) + "' is one of the game's own scenes")
            << reserved;
        EXPECT_EQ(PuzzleScenes::PuzzleOf(reserved), nullptr);
    }
    World::Reset();
}

}  // namespace

namespace {

using LooksTest = BoardBuilderTest;

// A pit's walls and floor stay inside its cell and above the slab, so they
// never share a plane with the floor, hedge or slab beside them (faces in one
// plane flicker in stripes).
TEST_F(LooksTest, PitsShareNoPlaneWithTheirNeighbours) {
    // Holes beside walls, floor, the board's edge and each other.
    Load(Parse(R"({"name": "9-Pits", "board": ["$$$$$", "$__*$", "$_**$", "$$*$$"],
                   "exit": {"at": [2, 3], "facing": "up"}})"));
    const auto* pits = Named("Holes")->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(pits && pits->mesh);
    ASSERT_FALSE(pits->mesh->vertices.empty());
    for (const Vec3& v : pits->mesh->vertices) {
        const float dx = std::fabs(v.x - std::round(v.x)), dy = std::fabs(v.y - std::round(v.y));
        EXPECT_LT(std::max(dx, dy), 0.5f - 0.005f) << v.x << "," << v.y << "," << v.z;
        EXPECT_LT(v.z, 1.5f - 0.005f) << "the slab's top is at 1.5";
    }
}

// Water shows in a pipe exactly while water reaches it.
TEST_F(LooksTest, WaterShowsInWetPipesOnly) {
    Load(Parse(kLevel));
    const auto waterShown = [](const char* piece) {
        const GameObject* root = GameObject::Find(piece);
        EXPECT_NE(root, nullptr) << piece;
        const engine::Transform* water = root ? root->transform().GetChild(0)->Find("Water") : nullptr;
        EXPECT_NE(water, nullptr) << piece;
        return water && water->gameObject().activeSelf();
    };
    for (int i = 0; i < 120; ++i) World::Current().Frame(1.0f / 60.0f);
    EXPECT_TRUE(waterShown("start-1-1"));
    EXPECT_FALSE(waterShown("piece-3-1")) << "not joined to the start yet";
    EXPECT_FALSE(waterShown("end-4-1"));
    // The slide piece's left opening meets the start's right one once it stands beside it.
    GameObject::Find("piece-3-1")->transform().SetPosition(level_.ToWorld({2, 1, 0}));
    auto* hud = Named("GameHud")->GetComponent<Sokoban::GameHud>();
    hud->TurnAllOff();
    hud->TraceWater();
    World::Current().Frame(1.0f / 60.0f);
    EXPECT_TRUE(GameObject::Find("piece-3-1")->GetComponent<WaterController>()->isFlowing);
    EXPECT_TRUE(waterShown("piece-3-1"));
}

// Plates that turn each other wear one ring colour; other groups another.
TEST_F(LooksTest, SwitchGroupsShareARingColour) {
    Load(Parse(R"({"name": "9-Plates", "board": ["$$$$$$", "$d**D$", "$****$", "$****$", "$$*$$$"],
                   "exit": {"at": [2, 4], "facing": "up"},
                   "switches": [[[1, 2], [4, 2]], [[1, 3], [4, 3], [3, 3]]]})"));
    const auto ring = [](const char* plate) {
        const GameObject* go = GameObject::Find(plate);
        EXPECT_NE(go, nullptr) << plate;
        const engine::Transform* r = go ? go->transform().Find("GroupRing") : nullptr;
        EXPECT_NE(r, nullptr) << plate;
        return r ? r->gameObject().GetComponent<engine::SpriteRenderer>()->color : engine::Color();
    };
    EXPECT_EQ(ring("switch-1-2"), ring("switch-4-2"));
    EXPECT_EQ(ring("switch-1-3"), ring("switch-3-3"));
    EXPECT_EQ(ring("switch-1-3"), ring("switch-4-3"));
    EXPECT_NE(ring("switch-1-2"), ring("switch-1-3"));

    // Stepping onto (3,3) turns its partners: their rings light up while they
    // turn, the stepped-on plate's does not, and all go back afterwards.
    for (int i = 0; i < 120; ++i) World::Current().Frame(1.0f / 60.0f);
    const engine::Color group = ring("switch-1-3");
    engine::Input::feed().PressKey(engine::KeyCode::RightArrow);
    World::Current().Frame(1.0f / 60.0f);
    engine::Input::feed().ReleaseKey(engine::KeyCode::RightArrow);
    bool partnerLit = false, steppedLit = false;
    for (int i = 0; i < 180; ++i) {
        World::Current().Frame(1.0f / 60.0f);
        partnerLit = partnerLit || ring("switch-1-3") == PlateRings::kTurning;
        steppedLit = steppedLit || ring("switch-3-3") == PlateRings::kTurning;
    }
    EXPECT_TRUE(partnerLit);
    EXPECT_FALSE(steppedLit);
    EXPECT_EQ(ring("switch-1-3"), group);
    EXPECT_EQ(ring("switch-4-3"), group);
}

}  // namespace
