#include "game/content/BoardBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/core/Color.h"
#include "engine/core/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/BoardLook.h"
#include "game/art/BoardPictures.h"
#include "game/art/SoundBank.h"
#include "game/board/Board.h"
#include "game/board/BoardCamera.h"
#include "game/board/BoardShadows.h"
#include "game/board/ButtonController.h"
#include "game/board/ExitLevel.h"
#include "game/board/GameHud.h"
#include "game/board/LevelHudLayout.h"
#include "game/board/LevelKeys.h"
#include "game/board/PlateRings.h"
#include "game/board/PlayerController.h"
#include "game/board/STilePosition.h"
#include "game/board/SuccessSound.h"
#include "game/board/WaterController.h"
#include "game/board/WetPipes.h"
#include "game/content/LevelMenuBuilder.h"
#include "game/content/TutorialBuilder.h"
#include "game/localisation/StringLocalizer.h"
#include "game/localisation/TextManager.h"
#include "game/navigation/AStarGrid.h"
#include "game/navigation/AStarPath.h"
#include "game/pieces/CubeController.h"
#include "game/progress/BestMoves.h"
#include "game/progress/PendingSolve.h"
#include "game/progress/Unlocker.h"
#include "game/scenes/LevelTitle.h"
#include "game/stage/Fading.h"
#include "game/stage/Music.h"
#include "game/switches/SwitchRotator.h"

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using Side = LevelFile::Side;
using Sokoban::TileTypes;
using Sokoban::kCellCollider;
using Sokoban::kPlayerCollider;
namespace Tag = Sokoban::Tag;
namespace Layer = Sokoban::Layer;
namespace Mask = Sokoban::Mask;

namespace {

constexpr Color kPipeColour = BoardLook::kPipeColour;
constexpr Color kMagnetColour = BoardLook::kMagnetColour;
constexpr Color kWaterColour = BoardLook::kWaterColour;
constexpr Color kFootprintColour{1, 1, 1, 0.75f};
constexpr Color kMarkerColour{0.3f, 0.75f, 1.0f, 0.9f};
constexpr Color kSparkColour{1.0f, 0.9f, 0.55f, 1};
constexpr Color kLegendColour{1, 1, 1, 0.95f};

// What a first-time player needs: the goal, then the controls they hold.
// One text a line: the language tables hold one line a text.
constexpr std::array<const char*, 5> kLegendKeys = {
    "Wet every end pipe, then walk out through the exit.",
    "Arrows or WASD: walk, and push a pipe in the way",
    "Z: undo (hold it to keep undoing)    R: restart",
    "Tap a cell: walk there    Swipe a pipe: push it",
    "F1 or ?: show or hide this help",
};
constexpr std::array<const char*, 5> kLegendTouch = {
    "Wet every end pipe, then walk out through the exit.",
    "Tap a cell: walk there",
    "Swipe a pipe: walk round it and push it",
    "Undo: one step back (hold it to keep undoing)",
    "?: show or hide this help",
};

std::string Legend(bool touchScreen) {
    std::string text;
    for (const char* line : BoardBuilder::LegendLines(touchScreen))
        text += (text.empty() ? "" : "\n") + TextManager::GetText(line);
    return text;
}

// Switch plates: the picture's height and the trigger's square and depth span.
constexpr float kPlateHeight = 0.4f;
constexpr float kPlateTrigger = 0.5f;
constexpr float kPlateTriggerTop = -0.05f;
constexpr float kPlateTriggerBottom = 0.5f;

// How far an opening's marker stands towards its open side.
constexpr float kOpeningReach = 0.4f;

bool HasFloor(TileTypes type) {
    return type != TileTypes::Empty && type != TileTypes::Wall && type != TileTypes::WallPlayer;
}

// Everything one build shares: meshes, clips and the level's materials.
class BoardAssembly {
public:
    BoardAssembly(const LevelFile::Data& level, bool firstPuzzle, const BoardBuilder::HintFitter& fitHint)
        : level_(level), sounds_(SoundBank::Current()), firstPuzzle_(firstPuzzle), fitHint_(fitHint) {
        BoardPictures::Register();
        pipeMaterial_ = engine::Material::Create(engine::ShaderKind::Standard, "Pipe");
        pipeMaterial_->SetColor("_Color", kPipeColour);
        magnetMaterial_ = engine::Material::Create(engine::ShaderKind::Standard, "Magnet");
        magnetMaterial_->SetColor("_Color", kMagnetColour);
    }

    void Build() {
        BuildStatics();
        GameObject* hud = BuildHud();
        BuildPieces(hud);
        BuildWetPipes(hud);
        BuildSwitches(hud);
        GameObject* exit = BuildExit();
        GameObject* player = BuildPlayer(exit);
        auto* gameHud = hud->GetComponent<Sokoban::GameHud>();
        gameHud->player = player->GetComponent<Sokoban::PlayerController>();
        gameHud->exitLevel = exit->GetComponent<ExitLevel>();
        player->GetComponent<Sokoban::PlayerController>()->gameHud = gameHud;
        // Wired here, so no piece searches the scene by name as it wakes.
        for (Sokoban::CubeController* cube : cubes_) {
            cube->player = gameHud->player;
            cube->gameHud = gameHud;
        }
        BuildGridPath(player, gameHud);
        BuildButtons(player, gameHud);
        TutorialBuilder::Build(level_, levelCanvas_, player);
        BuildCamera();
        BuildShadows(player);
        BuildSuccessSound();
        BuildMusic();
    }

private:
    const LevelFile::Data& level_;
    SoundBank& sounds_;
    bool firstPuzzle_ = false;
    const BoardBuilder::HintFitter& fitHint_;
    BoardLook look_;
    std::shared_ptr<engine::Material> pipeMaterial_, magnetMaterial_;
    GameObject* levelPipes_ = nullptr;
    GameObject* levelCanvas_ = nullptr;
    std::vector<Sokoban::CubeController*> cubes_;
    std::map<GameObject*, std::vector<engine::Ref<GameObject>>> wetParts_;

    Vec3 CellCentre(LevelFile::Cell cell) const { return level_.ToWorld(cell); }

    static GameObject* Child(std::string name, GameObject* parent, Vec3 localPosition = Vec3::zero()) {
        GameObject* go = GameObject::Create(std::move(name), parent ? &parent->transform() : nullptr);
        go->transform().SetLocalPosition(localPosition);
        return go;
    }

    static void Box(GameObject* go, float size, int layer, bool trigger = false) {
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(Vec3(size, size, size));
        box->isTrigger = trigger;
        go->layer = layer;
    }

    engine::AudioSource* Source(GameObject* go, std::shared_ptr<engine::AudioClip> clip, bool loop = false) {
        auto* source = go->AddComponent<engine::AudioSource>();
        source->clip = std::move(clip);
        source->loop = loop;
        source->outputGroup = "FX";
        return source;
    }

    void BuildStatics() {
        GameObject* walls = Child("Walls", nullptr);
        walls->tag = Tag::Wall;
        GameObject* floor = Child("Floor", nullptr);
        GameObject* holes = Child("Holes", nullptr);
        GameObject* pipeBlocks = Child("PipeBlocks", nullptr);
        for (int row = 0; row < level_.Height(); ++row) {
            for (int col = 0; col < level_.Width(); ++col) {
                const TileTypes type = level_.TypeAt(col, row);
                const Vec3 at = CellCentre({col, row, 0});
                if (type == TileTypes::Wall) {
                    GameObject* wall = Child(Tag::Wall, walls, at);
                    wall->tag = Tag::Wall;
                    Box(wall, kCellCollider, Layer::Board);
                    look_.Wall(wall);
                } else if (type == TileTypes::WallPlayer) {
                    GameObject* hole = Child(Tag::WallPlayer, holes, at);
                    hole->tag = Tag::WallPlayer;
                    Box(hole, kCellCollider, Layer::Hole);
                    look_.Hole(hole);
                }
                if (HasFloor(type)) {
                    // Drawn a cell down with no collider: nothing on the board probes the floor.
                    GameObject* ground = Child("Ground", floor, at + Vec3::forward());
                    look_.Floor(ground);
                }
                if (type == TileTypes::WallPipes) {
                    GameObject* block = Child(Tag::WallPipes, pipeBlocks, at);
                    block->tag = Tag::WallPipes;
                    Box(block, kCellCollider, Layer::Board);
                    look_.PipeBlock(block);
                }
            }
        }
        if (!level_.blocks.empty()) {
            GameObject* blocks = Child("Blocks", nullptr);
            for (const auto& cell : level_.blocks) {
                GameObject* block = Child(Tag::WallPipe, blocks, CellCentre(cell));
                block->tag = Tag::WallPipe;
                Box(block, kCellCollider, Layer::Board);
                look_.Block(block);
            }
        }
        // Odd sizes centre on a cell, even ones on a border between two.
        const Vec3 middle((level_.Width() % 2 == 0) ? -0.5f : 0.0f, (level_.Height() % 2 == 0) ? 0.5f : 0.0f, 0);
        look_.Base(middle, level_.Width(), level_.Height());
        look_.FinishFixedCells(floor, walls, holes);
    }


    // The map's records of a win. The steps of the winning line are kept for
    // the best-moves table until the win is recorded on the map; the win is
    // noted at once beside the save, so a game closed during the walk-out
    // keeps it; the map learns which puzzle to count once the screen is black.
    static void RecordWins(Sokoban::GameHud& hud) {
        hud.solved.AddListener([](int steps) {
            BestMoves::lastWin = BestMoves::Win{engine::World::Current().activeSceneName(), steps};
        });
        hud.won.AddListener([] {
            const std::string puzzle = engine::World::Current().activeSceneName();
            const bool counted = BestMoves::lastWin && BestMoves::lastWin->puzzle == puzzle;
            PendingSolve::Note(puzzle, counted ? BestMoves::lastWin->steps : 0);
        });
        hud.leaving.AddListener([] { Unlocker::newlyUnlockedLevel = engine::Scenes::ActiveName(); });
    }

    GameObject* BuildHud() {
        GameObject* go = Child("GameHud", nullptr);
        auto* hud = go->AddComponent<Sokoban::GameHud>();
        Source(go, nullptr);
        hud->canSound = sounds_.clunk;
        hud->restartSound = sounds_.restart;
        hud->pushSound = sounds_.push;
        hud->rotateUpSound = sounds_.tiltUp;
        hud->rotateDownSound = sounds_.tiltDown;
        hud->rotateSound = sounds_.turn;
        hud->hitMetalSound = sounds_.metalHit;
        hud->hitHedgeSound = sounds_.hedgeHit;
        hud->selectSound = sounds_.select;
        hud->endSong = sounds_.endSong;
        hud->countUpSound = Source(Child("CountUpSource", go), sounds_.countUp);
        hud->movePipeSource = Source(Child("MovePipeSource", go), sounds_.push);
        hud->rotateSource = Source(Child("RotateSource", go), sounds_.turn);
        hud->hitMetalSource = Source(Child("HitMetalSource", go), sounds_.metalHit);
        hud->masterMixer = &engine::World::Current().Get<engine::AudioSystem>().mixer();
        hud->pipeMaterial = pipeMaterial_;
        hud->magnetMaterial = magnetMaterial_;
        hud->inFinalLevel = level_.final;
        RecordWins(*hud);

        // The burst template sits under an inactive holder so it never plays
        // itself; its copies are made without a parent and so play at once.
        GameObject* templates = Child("Templates", nullptr);
        templates->SetActive(false);
        GameObject* burst = Child("SuccessBurst", templates);
        auto* particles = burst->AddComponent<engine::ParticleSystem>();
        particles->loop = false;
        particles->duration = 1.0f;
        particles->emissionRate = 0;
        particles->burstCount = 24;
        particles->startLifetime = 0.8f;
        particles->startSpeed = 2.5f;
        particles->startSize = 0.12f;
        particles->startColor = kWaterColour;
        particles->gravity = 3.0f;
        hud->successBurstParticles = burst;

        levelPipes_ = Child("LevelPipes", go);
        hud->levelPipes = levelPipes_;
        return go;
    }

    // One cell of a piece: its collider, its look, and an opening per open side.
    // Its water shows while the opening is shown, that is while water pours out.
    GameObject* PipeCell(GameObject* root, Vec3 localPosition, const std::vector<Side>& open, Color colour,
                         BoardLook::PipeKind kind, bool magnetic) {
        GameObject* tile = Child(Tag::Tile, root, localPosition);
        tile->tag = Tag::Tile;
        Box(tile, kCellCollider, Layer::Board);
        GameObject* pipe = Child(Tag::PipeMesh, tile);
        pipe->tag = Tag::PipeMesh;
        BoardLook::Show(pipe, look_.PipeMesh(open, kind, magnetic), colour);
        // Water seen in the pipe while it is wet (WetPipes shows and hides it).
        GameObject* water = Child("Water", tile);
        BoardLook::Show(water, look_.WaterMesh(open, kind), kWaterColour, engine::ShaderKind::Water);
        wetParts_[root].emplace_back(water);
        for (const Side side : open) {
            GameObject* opening = Child(Tag::Opening, tile);
            opening->tag = Tag::Opening;
            GameObject* spout = Child("Spout", opening, LevelFile::SideVector(side) * kOpeningReach);
            look_.Spout(spout, side);
        }
        return tile;
    }

    bool MagneticAt(int col, int row) const {
        return std::find(level_.magnetic.begin(), level_.magnetic.end(), LevelFile::Cell{col, row, 0}) !=
               level_.magnetic.end();
    }

    GameObject* Root(const std::string& name, const std::string& tag, Vec3 at) {
        GameObject* root = Child(name, levelPipes_, at);
        root->tag = tag;
        return root;
    }

    GameObject* Movable(const std::string& name, Vec3 at, bool magnetic) {
        GameObject* root = Root(name, Tag::Crate, at);
        root->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* cube = root->AddComponent<Sokoban::CubeController>();
        cube->rayCastMask = Mask::Board;
        cubes_.push_back(cube);
        root->AddComponent<WaterController>()->isMagnetic = magnetic;
        return root;
    }

    void BuildPieces(GameObject* /*hud*/) {
        // Board symbols first, row by row, then the shaped pieces in file order.
        for (int row = 0; row < level_.Height(); ++row) {
            for (int col = 0; col < level_.Width(); ++col) {
                const LevelFile::SymbolPipe pipe = LevelFile::PipeOf(level_.TypeAt(col, row));
                if (pipe.kind == LevelFile::SymbolPipe::Kind::None) continue;
                const LevelFile::Cell cell{col, row, 0};
                const bool magnetic = MagneticAt(col, row);
                const Color colour = magnetic ? kMagnetColour : kPipeColour;
                if (pipe.kind == LevelFile::SymbolPipe::Kind::Movable) {
                    GameObject* root = Movable(BoardBuilder::PieceName("piece", cell), CellCentre(cell), magnetic);
                    PipeCell(root, Vec3::zero(), pipe.open, colour, BoardLook::PipeKind::Movable, magnetic);
                    continue;
                }
                const bool start = pipe.kind == LevelFile::SymbolPipe::Kind::Start;
                GameObject* root = Root(BoardBuilder::PieceName(start ? "start" : "end", cell),
                                        start ? Tag::PipeStart : Tag::PipeEnd, CellCentre(cell));
                auto* water = root->AddComponent<WaterController>();
                water->isStart = start;
                water->isEnd = !start;
                water->isMagnetic = magnetic;
                PipeCell(root, Vec3::zero(), pipe.open, colour,
                         start ? BoardLook::PipeKind::Start : BoardLook::PipeKind::End, magnetic);
                GameObject* hum = Child(Tag::SuccessHum, root);
                hum->tag = Tag::SuccessHum;
                Source(hum, sounds_.successHum, true)->SetVolume(0.5f);
            }
        }
        for (const auto& piece : level_.pieces) {
            const LevelFile::Cell origin = piece.cells[static_cast<std::size_t>(piece.origin)].at;
            const Vec3 rootAt = CellCentre(origin);
            GameObject* root = Movable(BoardBuilder::PieceName("piece", origin), rootAt, piece.magnetic);
            auto* cube = root->GetComponent<Sokoban::CubeController>();
            cube->isL = piece.isL;
            cube->isS = piece.isS;
            cube->trackTiles = piece.trackTiles;
            const Color colour = piece.magnetic ? kMagnetColour : kPipeColour;
            for (const auto& cell : piece.cells) {
                GameObject* tile = PipeCell(root, CellCentre(cell.at) - rootAt, cell.open, colour,
                                            BoardLook::PipeKind::Movable, piece.magnetic);
                if (std::find(piece.joints.begin(), piece.joints.end(), cell.at) != piece.joints.end())
                    cube->jointTiles.emplace_back(tile);
            }
            // Pieces that keep per-cell history need a record on every child.
            if (piece.isS || piece.trackTiles) {
                for (engine::Transform* child : root->transform().children())
                    child->gameObject().AddComponent<STilePosition>();
            }
        }
    }

    void BuildWetPipes(GameObject* hud) {
        auto* wet = hud->AddComponent<WetPipes>();
        for (auto& [root, parts] : wetParts_)
            wet->pieces.push_back({root->GetComponent<WaterController>(), std::move(parts), true});
        wetParts_.clear();
    }

    // A plate lies just above the floor; its trigger reaches from just above
    // the play plane down to the floor, across the middle of the cell only,
    // so the player stepping on enters it and pieces on next-door plates do not.
    void BuildSwitches(GameObject* hud) {
        if (level_.switches.empty()) return;
        const auto up = engine::Sprite::Create("SwitchUp", BoardPictures::kSwitchUp, engine::Vec2(0.9f, 0.9f));
        const auto down = engine::Sprite::Create("SwitchDown", BoardPictures::kSwitchDown, engine::Vec2(0.9f, 0.9f));
        auto* gameHud = hud->GetComponent<Sokoban::GameHud>();
        GameObject* switches = Child("Switches", nullptr);
        auto* rings = switches->AddComponent<PlateRings>();
        for (std::size_t g = 0; g < level_.switches.size(); ++g) {
            // Plates of one group share a parent: that is how they find their partners.
            GameObject* group = Child("SwitchGroup-" + std::to_string(g), switches);
            for (const auto& cell : level_.switches[g]) {
                GameObject* plate =
                    Child(BoardBuilder::PieceName("switch", cell), group, CellCentre(cell) + Vec3(0, 0, kPlateHeight));
                plate->tag = Tag::SwitchRotator;
                plate->layer = Layer::Hole;
                auto* trigger = plate->AddComponent<engine::BoxCollider>();
                trigger->SetSize(Vec3(kPlateTrigger, kPlateTrigger, kPlateTriggerBottom - kPlateTriggerTop));
                trigger->SetCenter(Vec3(0, 0, (kPlateTriggerBottom + kPlateTriggerTop) * 0.5f - kPlateHeight));
                trigger->isTrigger = true;
                auto* picture = plate->AddComponent<engine::SpriteRenderer>();
                picture->sprite = up;
                // The group's ring: plates that turn each other share its colour.
                GameObject* ring = Child("GroupRing", plate, Vec3(0, 0, -0.01f));
                auto* ringPicture = ring->AddComponent<engine::SpriteRenderer>();
                ringPicture->sprite = engine::Sprite::Create("GroupRing", BoardPictures::GroupRing(static_cast<int>(g)),
                                                             engine::Vec2(0.9f, 0.9f));
                ringPicture->color = BoardLook::GroupColour(static_cast<int>(g));
                ringPicture->sortingOrder = 1;
                auto* rotator = plate->AddComponent<SwitchRotator>();
                rotator->switchUp = up;
                rotator->switchDown = down;
                rotator->spriteRenderer = picture;
                rotator->gameHud = gameHud;
                rotator->hitMetalSound = sounds_.metalHit;
                rings->rings.push_back({rotator, ringPicture, ringPicture->color});
            }
        }
    }

    // The rotation that turns (0, 1, 0) into the facing direction.
    static engine::Quat Facing(Sokoban::Direction facing) {
        float degrees = 0;
        switch (facing) {
            case Sokoban::Direction::Up: degrees = 0; break;
            case Sokoban::Direction::Left: degrees = 90; break;
            case Sokoban::Direction::Down: degrees = 180; break;
            case Sokoban::Direction::Right: degrees = 270; break;
        }
        return engine::Quat::Euler(Vec3(0, 0, degrees));
    }

    GameObject* BuildExit() {
        GameObject* go = Child("Exit", nullptr, CellCentre(level_.exit.at));
        go->transform().SetRotation(Facing(level_.exit.facing));
        Box(go, kCellCollider, Layer::Watch, true);
        auto* exit = go->AddComponent<ExitLevel>();
        // A wall on the exit's cell closes it until the puzzle is solved.
        GameObject* wall = Child("Tempwall", go);
        wall->tag = Tag::Wall;
        Box(wall, kCellCollider, Layer::Board);
        look_.ExitGate(wall);
        // Open or closed, the exit is the player's way out and no place for a
        // piece: a pipe stop the player walks through.
        GameObject* pipeStop = Child(Tag::WallPipes, go);
        pipeStop->tag = Tag::WallPipes;
        Box(pipeStop, kCellCollider, Layer::Board);
        look_.Walkway(go);
        // Sparkles drift up off the open exit, towards the viewer.
        GameObject* particles = Child("Particles", go);
        particles->transform().SetLocalRotation(engine::Quat::Euler(Vec3(-90, 0, 0)));
        auto* glow = particles->AddComponent<engine::ParticleSystem>();
        glow->emissionRate = 16;
        glow->startLifetime = 1.4f;
        glow->startSpeed = 0.7f;
        glow->startSize = 0.09f;
        glow->coneAngle = 40;
        glow->startColor = kSparkColour;
        particles->SetActive(false);
        exit->tempWall = wall;
        exit->particles = particles;
        return go;
    }

    GameObject* BuildPlayer(GameObject* exit) {
        // The walk-in starts five cells behind the exit; begin there too.
        const Vec3 inwards = exit->transform().rotation() * Vec3::up();
        GameObject* go = Child("Player", nullptr, exit->transform().position() - inwards * 5.0f);
        go->tag = Tag::Player;
        Box(go, kPlayerCollider, Layer::Player);
        go->AddComponent<engine::Rigidbody>()->isKinematic = true;
        go->AddComponent<engine::Animator>();
        Source(go, sounds_.footstep);
        auto* player = go->AddComponent<Sokoban::PlayerController>();
        player->moveSound = sounds_.footstep;
        player->failToPushSound = sounds_.failedPush;

        // The character is mirrored through the sign of this x scale.
        GameObject* graphics = Child("PlayerGraphics", go);
        graphics->transform().SetLocalScale(Vec3(0.4f, 0.4f, 0.4f));
        look_.Figure(graphics);
        player->playerGraphics = graphics;

        GameObject* canvas = Child("LevelCanvas", nullptr);
        levelCanvas_ = canvas;
        auto* ui = canvas->AddComponent<engine::Canvas>();
        // Without its own rectangle the canvas's scale would not reach its children.
        canvas->AddComponent<engine::RectTransform>();
        ui->referenceResolution = engine::Vec2(1280, 720);
        ui->matchWidthOrHeight = 0.5f;
        GameObject* dead = Child("DeadText", canvas);
        auto* rect = dead->AddComponent<engine::RectTransform>();
        rect->sizeDelta = engine::Vec2(600, 120);
        auto* text = dead->AddComponent<engine::Text>();
        text->text = "Squashed! Undo or restart.";
        text->fontSize = 40;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->raycastTarget = false;
        dead->AddComponent<StringLocalizer>();
        player->deadText = dead;
        return go;
    }

    void BuildCamera() {
        GameObject* go = Child("Main Camera", nullptr);
        go->tag = "MainCamera";
        auto* camera = go->AddComponent<engine::Camera>();
        // A narrow view from a little below the board's bottom edge: close to
        // a plan, with enough slant that raised pieces and walls stand up.
        camera->fieldOfView = 35;
        camera->backgroundColor = BoardLook::kBackground;
        auto* framing = go->AddComponent<BoardCamera>();
        const Vec3 middle((level_.Width() % 2 == 0) ? -0.5f : 0.0f, (level_.Height() % 2 == 0) ? 0.5f : 0.0f, 0);
        const Vec3 half(level_.Width() * 0.5f, level_.Height() * 0.5f, 0);
        // From the tops of raised cells down to the floor's underside.
        const bool raised = std::any_of(level_.pieces.begin(), level_.pieces.end(), [](const LevelFile::Piece& p) {
            return std::any_of(p.cells.begin(), p.cells.end(), [](const LevelFile::PieceCell& c) { return c.at.level < 0; });
        });
        framing->boundsMin = middle - half + Vec3(0, 0, raised ? -1.5f : -0.6f);
        framing->boundsMax = middle + half + Vec3(0, 0, 1.9f);
        // The level's controls take a band at the top; their layout tells the
        // camera how tall it is for the screen at hand.
        if (levelCanvas_) levelCanvas_->GetComponent<LevelHudLayout>()->boardCamera = framing;
        auto* fading = go->AddComponent<Fading>();

        GameObject* light = Child("Directional Light", nullptr);
        light->transform().SetEulerAngles(Vec3(35, -25, 0));
        light->AddComponent<engine::Light>()->intensity = 1.1f;

        GameObject* canvas = Child("FadeCanvas", nullptr);
        auto* ui = canvas->AddComponent<engine::Canvas>();
        ui->sortingOrder = 1000;  // over everything
        GameObject* cover = Child("FadeImage", canvas);
        cover->AddComponent<engine::RectTransform>()->Stretch();
        auto* image = cover->AddComponent<engine::Image>();
        image->sprite = engine::Sprite::Create("Fade", "ui/black.png");
        image->raycastTarget = false;
        fading->fadeImage = image;
    }

    // Undo, the help toggle, the puzzle's name and restart, laid out from the
    // screen (LevelHudLayout). Undo acts on press and stops a held repeat on
    // release (a click as well would undo twice per tap); restart acts on a
    // full click. Arrow keys belong to the player, so the event system does
    // not navigate.
    void BuildButtons(GameObject* player, Sokoban::GameHud* gameHud) {
        GameObject* events = Child("EventSystem", nullptr);
        events->AddComponent<engine::EventSystem>()->sendNavigationEvents = false;
        auto* layout = levelCanvas_->AddComponent<LevelHudLayout>();
        layout->canvas = levelCanvas_->GetComponent<engine::Canvas>();

        auto* controller = player->GetComponent<Sokoban::PlayerController>();
        ButtonController* undo = LevelButton("UndoButton", "Undo", controller, gameHud);
        engine::Button* undoButton = undo->theButton.get();
        const engine::Ref<ButtonController> undoRef(undo);
        undoButton->onPress.AddListener([undoRef] {
            if (ButtonController* c = undoRef.get()) c->UIUndo();
        });
        undoButton->onRelease.AddListener([undoRef] {
            if (ButtonController* c = undoRef.get()) c->UIUndoUp();
        });

        ButtonController* restart = LevelButton("RestartButton", "Restart", controller, gameHud);
        const engine::Ref<ButtonController> restartRef(restart);
        restart->theButton->onClick.AddListener([restartRef] {
            if (ButtonController* c = restartRef.get()) c->UIRestart();
        });

        // Redo steps forward again through undone steps, once there are some.
        ButtonController* redo = LevelButton("RedoButton", "Redo", controller, gameHud);
        redo->stepsForward = true;
        const engine::Ref<ButtonController> redoRef(redo);
        redo->theButton->onClick.AddListener([redoRef] {
            if (ButtonController* c = redoRef.get()) c->UIRedo();
        });

        // Hint: the next walk and push of a shortest solution from here.
        engine::Button* hintButton = ButtonShape("HintButton", "Hint");
        if (fitHint_) fitHint_(*hintButton, undo->gameObject(), std::make_shared<const LevelFile::Data>(level_));

        engine::Button* help = ButtonShape("HelpButton", "?", false);
        const engine::Ref<LevelHudLayout> layoutRef(layout);
        help->onClick.AddListener([layoutRef] {
            if (LevelHudLayout* l = layoutRef.get()) l->ShowLegend(!l->legendShown);
        });

        layout->undo = undoButton;
        layout->restart = restart->theButton;
        layout->help = help;
        layout->redo = redo->theButton;
        layout->hint = hintButton;
        layout->title = Caption("LevelTitle", LevelTitle(level_.name), false);
        // Languages change only on the main menu, so the legend is put together once.
        layout->legend = Caption("Legend", Legend(engine::Input::touchSupported()), false);
        layout->legend->color = kLegendColour;
        layout->legend->alignment = engine::TextAnchor::UpperLeft;
        layout->legendShown = layout->greeting = firstPuzzle_;
        layout->gameHud = gameHud;

        LevelMenuBuilder::Build(levelCanvas_);

        // The keyboard's undo, redo, restart and hint go through the same controllers.
        auto* keys = events->AddComponent<LevelKeys>();
        keys->undo = undo;
        keys->restart = restart;
        keys->redo = redo;
        keys->hint = hintButton;
    }

    // A line of text on the level canvas that takes no touches.
    engine::Text* Caption(const char* name, const std::string& words, bool translated) {
        GameObject* go = Child(name, levelCanvas_);
        go->AddComponent<engine::RectTransform>();
        auto* text = go->AddComponent<engine::Text>();
        text->text = words;
        text->fontSize = 28;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->raycastTarget = false;
        if (translated) go->AddComponent<StringLocalizer>();
        return text;
    }

    // A button on the level canvas with its label (in the chosen language);
    // LevelHudLayout places and sizes it.
    engine::Button* ButtonShape(const char* name, const char* label, bool translated = true) {
        GameObject* go = Child(name, levelCanvas_);
        go->AddComponent<engine::RectTransform>()->sizeDelta = engine::Vec2(200, 80);
        go->AddComponent<engine::Image>()->color = LevelHudLayout::kButtonColour;
        auto* button = go->AddComponent<engine::Button>();
        button->navigable = false;

        GameObject* caption = Child("Label", go);
        caption->AddComponent<engine::RectTransform>()->Stretch();
        auto* text = caption->AddComponent<engine::Text>();
        text->text = label;
        text->fontSize = 36;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->raycastTarget = false;  // the button's picture takes the touch
        if (translated) caption->AddComponent<StringLocalizer>();
        return button;
    }

    ButtonController* LevelButton(const char* name, const char* label, Sokoban::PlayerController* player,
                                  Sokoban::GameHud* gameHud) {
        engine::Button* button = ButtonShape(name, label);
        auto* controller = button->gameObject().AddComponent<ButtonController>();
        controller->theButton = button;
        controller->player = player;
        controller->gameHud = gameHud;
        return controller;
    }

    // The touch navigation: its walk grid covers every cell (and the exit)
    // with an odd size centred on the origin, so its nodes sit on the cells.
    void BuildGridPath(GameObject* player, Sokoban::GameHud* gameHud) {
        int reachX = std::abs(level_.exit.at.col - level_.Width() / 2);
        int reachY = std::abs(level_.Height() / 2 - level_.exit.at.row);
        for (const int col : {0, level_.Width() - 1}) reachX = std::max(reachX, std::abs(col - level_.Width() / 2));
        for (const int row : {0, level_.Height() - 1}) reachY = std::max(reachY, std::abs(level_.Height() / 2 - row));

        GameObject* go = Child("GridPath", nullptr);
        auto* grid = go->AddComponent<AStarGrid>();
        grid->gridWorldSize = engine::Vec2(static_cast<float>(2 * reachX + 1), static_cast<float>(2 * reachY + 1));
        // It must see holes as well as pieces and walls.
        grid->wallMask = Mask::Walls;
        auto* path = go->AddComponent<AStarPath>();
        path->player = player;
        path->gameHud = gameHud;
        // Hidden templates; the path's markers are copies made its children.
        path->footstepPrefab = MarkerTemplate(BoardBuilder::kFootprintName, BoardPictures::kFootprint,
                                              engine::Vec2(0.36f, 0.36f), kFootprintColour);
        path->linestepPrefab = MarkerTemplate(BoardBuilder::kLineMarkerName, BoardPictures::kLine,
                                              engine::Vec2(0.14f, 0.8f), kMarkerColour);
        path->pushstepPrefab = MarkerTemplate(BoardBuilder::kPushMarkerName, BoardPictures::kPush,
                                              engine::Vec2(0.6f, 0.6f), kMarkerColour);
    }

    static GameObject* MarkerTemplate(const char* name, const char* picture, engine::Vec2 size, Color colour) {
        GameObject* go = Child(name, nullptr);
        auto* sprite = go->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = engine::Sprite::Create(name, picture, size);
        sprite->color = colour;
        sprite->sortingOrder = 1;
        go->SetActive(false);
        return go;
    }

    // Soft shadows under the pieces and the player.
    void BuildShadows(GameObject* player) {
        GameObject* go = Child("Shadows", nullptr);
        auto* shadows = go->AddComponent<BoardShadows>();
        shadows->levelPipes = levelPipes_;
        shadows->player = player;
        shadows->shadowSprite = engine::Sprite::Create("Shadow", BoardPictures::kShadow, engine::Vec2(1, 1));
        shadows->surfaceMask = Mask::Board;
        shadows->holeMask = Mask::Hole;
    }

    // The puzzles' tune. A puzzle opened on its own brings a music player
    // along; when the run already has one, the copy removes itself.
    void BuildMusic() {
        GameObject* go = Child("Music", nullptr);
        auto* source = go->AddComponent<engine::AudioSource>();
        source->loop = true;
        source->outputGroup = "Music";
        go->AddComponent<Music>();
        if (Music::song != sounds_.music) {
            Music::song = sounds_.music;
            Music::isTransitioning = true;
        }
    }

    void BuildSuccessSound() {
        // Persistent: the first one made stays, later copies remove themselves.
        GameObject* go = Child("SuccessSound", nullptr);
        Source(go, sounds_.solved);
        go->AddComponent<SuccessSound>();
    }
};

}  // namespace

void BoardBuilder::Build(const LevelFile::Data& level, bool firstPuzzle, const HintFitter& fitHint) {
    BoardAssembly(level, firstPuzzle, fitHint).Build();
}

std::span<const char* const> BoardBuilder::LegendLines(bool touchScreen) {
    return touchScreen ? std::span<const char* const>(kLegendTouch) : std::span<const char* const>(kLegendKeys);
}

std::string BoardBuilder::PieceName(const std::string& kind, const LevelFile::Cell& cell) {
    std::string name = kind + "-" + std::to_string(cell.col) + "-" + std::to_string(cell.row);
    if (cell.level != 0) name += "-" + std::to_string(cell.level);
    return name;
}
