#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/board/GameHud.h"
#include "game/board/Exit.h"
#include "engine/scene/Scenes.h"
#include "game/board/SuccessSound.h"
#include "game/stage/Music.h"
#include "tests/game/board/BoardFixture.h"

using namespace boardtest;
using engine::Vec3;

namespace {

std::shared_ptr<engine::AudioClip> Clip(const char* name) {
    return engine::AudioClip::Create(name, std::vector<float>(44100, 0.0f), 44100);
}

engine::AudioSource* AddSource(GameObject* go, bool loop = false) {
    auto* source = go->AddComponent<engine::AudioSource>();
    source->clip = Clip("clip");
    source->loop = loop;
    return source;
}

class LevelTest : public BoardTest {
public:
    bool ExitOpen() const {
        const ExitLevel* exit = hud->exitLevel.get();
        return !exit->tempWall->activeSelf() && exit->particles->activeSelf();
    }
    bool ExitClosed() const {
        const ExitLevel* exit = hud->exitLevel.get();
        return exit->tempWall->activeSelf() && !exit->particles->activeSelf();
    }
};

TEST_F(LevelTest, WalkInEndsOneCellInsideTheExitFacingTheBoard) {
    struct Case {
        float angle;  // turns (0, 1, 0) into the way into the board
        Vec3 exit, end;
        bool up, down, facingRight;
    };
    const Case cases[] = {
        {0, {0, -3, 0}, {0, -2, 0}, true, false, false},
        {180, {0, 3, 0}, {0, 2, 0}, false, true, false},
        {90, {3, 0, 0}, {2, 0, 0}, false, false, false},
        {-90, {-3, 0, 0}, {-2, 0, 0}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "exit turned " << c.angle);
        engine::World::Reset();
        Begin();
        AddPlayer(Vec3(7, 7, 0));
        AddExit(c.exit.x, c.exit.y, c.angle);
        GameObject* piece = AddPiece("c", "Crate", {{5, 5, 0, ""}});
        End();

        Frames(3);
        EXPECT_TRUE(Sokoban::GameHud::CurrentLevel()->isEntering);
        EXPECT_FALSE(player->canMove);
        FinishWalkIn();

        EXPECT_EQ(PlayerAt(), c.end);
        EXPECT_EQ(player->up, c.up);
        EXPECT_EQ(player->down, c.down);
        EXPECT_EQ(player->facingRight, c.facingRight);
        EXPECT_FLOAT_EQ(player->playerGraphics->transform().localScale().x, c.facingRight ? 0.4f : -0.4f);
        EXPECT_EQ(hud->undoPositionIndex, 0);
        EXPECT_EQ(player->undoPositions, std::vector<Vec3>{c.end});
        EXPECT_EQ(player->undoDirections, std::vector<std::string>{"down"});
        EXPECT_EQ(player->initialPosition, c.end);
        auto* cube = piece->GetComponent<Sokoban::CubeController>();
        EXPECT_EQ(cube->undoPositions, std::vector<Vec3>{Vec3(5, 5, 0)});
        EXPECT_EQ(cube->undoRotations.size(), 1u);
        // No end pipes: solved at the first test, so the exit stood open while
        // the player crossed it, and still nothing was won.
        EXPECT_TRUE(ExitOpen());
        EXPECT_FALSE(Sokoban::GameHud::CurrentLevel()->solvedPuzzle);
        EXPECT_EQ(hud->endCount, 0);
    }
}

class WinTestBoard : public LevelTest {
public:
    // start - piece - end in a row at y = 2 (wet at once), with a hum on the end.
    void BuildSolved() {
        LoadLevel({"*****", "**dhD", "*****", "*****", "*****", "*****", "  *  "},
                  {{"exit", {{"at", {2, 6}}, {"facing", "up"}}}});
        piece = GameObject::Find("piece-3-1");
        hum = GameObject::FindWithTag(Sokoban::Tag::SuccessHum)->GetComponent<engine::AudioSource>();
        FinishWalkIn();
    }
    void Retrace(Vec3 piecePosition) {
        piece->transform().SetPosition(piecePosition);
        hud->TurnAllOff();
        hud->TraceWater();
        hud->DidIWin();
    }
    GameObject* piece = nullptr;
    engine::AudioSource* hum = nullptr;
};

TEST_F(WinTestBoard, WinTestOpensAndLocksTheExit) {
    BuildSolved();
    ASSERT_EQ(hud->endCount, 1);
    EXPECT_TRUE(ExitOpen());
    EXPECT_TRUE(hum->isPlaying());
    EXPECT_TRUE(player->youDidIt);

    Retrace(Vec3(1, 4, 0));
    EXPECT_TRUE(ExitClosed());
    EXPECT_FALSE(hum->isPlaying());
    EXPECT_FALSE(player->youDidIt);

    Retrace(Vec3(1, 2, 0));
    EXPECT_TRUE(ExitOpen());
    EXPECT_TRUE(hum->isPlaying());

    // An exit already open is not opened again.
    hud->exitLevel->particles->SetActive(false);
    hud->DidIWin();
    EXPECT_FALSE(hud->exitLevel->particles->activeSelf());
    hud->exitLevel->particles->SetActive(true);

    // While an undo is applied the test does not run.
    hud->freeze = true;
    Retrace(Vec3(1, 4, 0));
    EXPECT_TRUE(ExitOpen());
    EXPECT_TRUE(player->youDidIt);
}

TEST_F(LevelTest, APushThatSolvesOpensTheExitInThatStep) {
    LoadLevel({"*****", "**d*D", "***h*", "*****", "   * "}, {{"exit", {{"at", {3, 4}}, {"facing", "up"}}}});
    GameObject* piece = GameObject::Find("piece-3-2");
    FinishWalkIn();
    ASSERT_EQ(PlayerAt(), Vec3(1, -1, 0));
    EXPECT_TRUE(ExitClosed());

    Step(0, 1);
    EXPECT_EQ(piece->transform().position(), Vec3(1, 1, 0));
    EXPECT_TRUE(ExitOpen());
    EXPECT_TRUE(player->youDidIt);
}

TEST_F(LevelTest, FinalLevelSongStartsOnceAndOnlyWithNoPieceInAHole) {
    for (float depth : {0.0f, 1.0f}) {
        SCOPED_TRACE(depth);
        engine::World::Reset();
        Begin();
        AddPlayer(Vec3::zero());
        AddExit(0, -3, 0);
        AddPiece("c", "Crate", {{4, 4, depth, ""}});
        hud->inFinalLevel = true;
        hud->endSong = Clip("end");
        End();
        FinishWalkIn();
        EXPECT_EQ(Music::isTransitioning, depth == 0.0f);
        EXPECT_EQ(Music::song == hud->endSong, depth == 0.0f);
        EXPECT_EQ(hud->endSongStarted, depth == 0.0f);
        Music::isTransitioning = false;
        hud->DidIWin();
        EXPECT_FALSE(Music::isTransitioning && depth == 0.0f);
    }
}

TEST_F(WinTestBoard, WalkingIntoTheOpenExitWinsTheLevel) {
    // By hand: a built level solved as it is entered walks the player out by
    // itself, and this test takes that last step with a key.
    const std::string puzzle = "1-Test Board";
    world().RegisterScene(puzzle, [this] {
        Begin();
        AddPlayer(Vec3::zero());
        AddExit(0, 3, 180);
        AddPiece("s", "PipeStart", {{2, 0, 0, "R"}});
        AddPiece("c", "Crate", {{3, 0, 0, "LR"}});
        AddPiece("e", "PipeEnd", {{4, 0, 0, "L"}});
        AddCamera();
        GameObject* countUp = GameObject::Create("CountUp");
        hud->countUpSound = AddSource(countUp);
        GameObject* burst = GameObject::Create("Burst");
        burst->SetActive(false);
        hud->successBurstParticles = burst;
        GameObject* jingle = GameObject::Create("SuccessSound");
        AddSource(jingle);
        jingle->AddComponent<SuccessSound>();
        End();
    });
    world().RegisterScene("Complete", [] {});
    world().LoadSceneNow(puzzle);
    FinishWalkIn();
    ASSERT_EQ(PlayerAt(), Vec3(0, 2, 0));
    ASSERT_TRUE(ExitOpen());
    engine::AudioSource* countUp = hud->countUpSound.get();
    engine::AudioSource* walk = player->GetComponent<engine::AudioSource>();
    // The board only announces the win; the map's records listen.
    int won = 0;
    std::string leftBlack;
    hud->won.AddListener([&won] { ++won; });
    bool solvedWhenLeaving = false;
    hud->leaving.AddListener([&, board = hud] {
        leftBlack = engine::Scenes::ActiveName() + (Fading::isFading ? " fading" : "");
        solvedWhenLeaving = board->level.solvedPuzzle;
    });

    player->GetInput(0, 1);
    struct Event {
        double time;
        float pitch;
    };
    std::vector<Event> pitches;
    std::vector<float> coverTints;
    double fadeStart = -1;
    int burstCount = 0;
    float walkVolume = 1;
    bool wasFading = false;
    float lastPitch = countUp->pitch();
    int frames = 0;
    while (engine::Scenes::ActiveName() == puzzle && frames++ < 600) {
        Frames(1);
        if (engine::Scenes::ActiveName() != puzzle) break;
        if (countUp->pitch() != lastPitch) {
            lastPitch = countUp->pitch();
            pitches.push_back({world().time(), lastPitch});
            EXPECT_TRUE(countUp->isPlaying());
        }
        if (Sokoban::GameHud::CurrentLevel()->solvedPuzzle && Fading::isFading) {
            if (!wasFading) fadeStart = world().time();
            coverTints.push_back(fadeImage->color.a);
        }
        wasFading = Fading::isFading;
        burstCount = 0;
        for (GameObject* go : world().AllObjects())
            if (go->name == "Burst(Clone)" && go->activeSelf()) ++burstCount;
        walkVolume = walk->volume();
    }
    ASSERT_EQ(engine::Scenes::ActiveName(), "Complete");
    EXPECT_EQ(won, 1);
    EXPECT_EQ(leftBlack, puzzle);
    EXPECT_TRUE(solvedWhenLeaving);
    EXPECT_EQ(burstCount, 3);
    EXPECT_FLOAT_EQ(walkVolume, 0.3f);
    ASSERT_TRUE(SuccessSound::successSound);
    EXPECT_GE(SuccessSound::successSound->audioSource->pitch(), 0.6f);
    EXPECT_LE(SuccessSound::successSound->audioSource->pitch(), 0.7f);

    const double frame = 1.0 / 60.0;
    ASSERT_EQ(pitches.size(), 3u);
    const float expected[] = {0.3f, 0.4f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pitches[i].pitch, expected[i], 1e-5f);
        if (i > 0) {
            EXPECT_NEAR(pitches[i].time - pitches[i - 1].time, 0.1, frame + 1e-6) << i;
        }
    }
    // 0.1 s after the last count, then 1 s, then the covering fade.
    EXPECT_NEAR(fadeStart - pitches[2].time, 1.1, 2 * frame + 1e-6);
    ASSERT_EQ(coverTints.size(), 13u);
    for (int i = 0; i < 13; ++i) EXPECT_NEAR(coverTints[i], 0.08f * i, 1e-4f) << i;
}

}  // namespace

namespace {

TEST_F(LevelTest, SoundOperationsAndTheWayBackToTheMenu) {
    Begin();
    auto* own = AddSource(hudObject);
    GameObject* second = GameObject::Create("Rotate");
    hud->rotateSource = AddSource(second);
    hud->restartSound = Clip("restart");
    hud->selectSound = Clip("select");
    hud->canSound = Clip("can");
    End();

    hud->PlayPitchup(0.7f);
    EXPECT_FLOAT_EQ(own->pitch(), 0.7f);
    EXPECT_FLOAT_EQ(own->volume(), 0.45f);
    EXPECT_EQ(own->clip, hud->restartSound);
    EXPECT_TRUE(own->isPlaying());
    hud->SelectSound();
    EXPECT_FLOAT_EQ(own->pitch(), 1.0f);
    EXPECT_EQ(own->clip, hud->selectSound);
    hud->PlaySoundTwo(0.9f, 1.0f, hud->canSound, 0.2f);
    EXPECT_EQ(hud->rotateSource->clip, hud->canSound);
    EXPECT_GE(hud->rotateSource->pitch(), 0.9f);
    EXPECT_LE(hud->rotateSource->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(hud->rotateSource->volume(), 0.2f);
    EXPECT_EQ(own->clip, hud->selectSound);

    world().RegisterScene("menu-letterbox", [] {});
    world().timeScale = 0;
    auto& mixer = world().Get<engine::AudioSystem>().mixer();
    mixer.SetFloat("VolumeMaster", -80);
    hud->ExitToMainMenu();
    EXPECT_EQ(world().timeScale, 1.0f);
    float master = -1;
    ASSERT_TRUE(mixer.GetFloat("VolumeMaster", master));
    EXPECT_EQ(master, 0.0f);
    EXPECT_EQ(engine::Scenes::PendingLoad(), "menu-letterbox");
}

TEST_F(LevelTest, ExitMarkerKeepsItsEffectInStepWithTheWall) {
    GameObject* marker = GameObject::Create("Marker");
    GameObject* wall = GameObject::Create("Tempwall", &marker->transform());
    GameObject* effect = GameObject::Create("Effect");
    effect->SetActive(false);
    auto* exit = marker->AddComponent<Exit>();
    exit->particles = effect;
    Frames(1);
    ASSERT_EQ(Exit::tempWall.get(), wall);
    EXPECT_TRUE(effect->activeSelf());
    wall->SetActive(false);
    Frames(1);
    EXPECT_FALSE(effect->activeSelf());
    wall->SetActive(true);
    Frames(1);
    EXPECT_TRUE(effect->activeSelf());
}

TEST_F(LevelTest, OneSuccessSoundLivesAcrossScenes) {
    // Without one the jingles are silent.
    SuccessSound::PlaySolvedSound();
    SuccessSound::PlayStartSound();

    GameObject* first = GameObject::Create("Jingle");
    AddSource(first);
    first->AddComponent<SuccessSound>();
    GameObject* copy = GameObject::Create("Jingle");
    AddSource(copy);
    copy->AddComponent<SuccessSound>();
    world().RegisterScene("Next", [] {});
    world().LoadScene("Next");
    Frames(1);
    ASSERT_EQ(SuccessSound::successSound.get(), first->GetComponent<SuccessSound>());
    int jingles = 0;
    for (GameObject* go : world().AllObjects()) jingles += go->name == "Jingle";
    EXPECT_EQ(jingles, 1);

    SuccessSound::PlayStartSound();
    engine::AudioSource* source = SuccessSound::successSound->audioSource.get();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GE(source->pitch(), 0.4f);
    EXPECT_LE(source->pitch(), 0.45f);
}

}  // namespace
