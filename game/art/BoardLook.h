#pragma once
// How a puzzle board looks, all made in code: the meshes of floor, hedges,
// pits, blocks, pipe pieces and their water, the exit's gate and walkway,
// and the player's figure. The board builder makes the objects and their
// colliders; it asks this for each object's look. Meshes are made once per
// board and shared between renderers; every renderer gets its own material.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "game/board/Board.h"

class MeshBuilder;

class BoardLook {
public:
    // Surface colours. Pieces take theirs from the level's pipe and magnet
    // materials (the game recolours them); the rest is coloured per vertex.
    static constexpr engine::Color kPipeColour{0.66f, 0.71f, 0.76f, 1};
    static constexpr engine::Color kMagnetColour{0.85f, 0.24f, 0.2f, 1};
    static constexpr engine::Color kWaterColour{0.2f, 0.62f, 1.0f, 1};
    static constexpr engine::Color kWaterShine{0.85f, 0.97f, 1.0f, 0.9f};
    static constexpr engine::Color kHedgeColour{0.27f, 0.55f, 0.24f, 1};
    static constexpr engine::Color kFloorColour{0.86f, 0.78f, 0.62f, 1};
    static constexpr engine::Color kPitColour{0.2f, 0.17f, 0.15f, 1};
    static constexpr engine::Color kStoneColour{0.56f, 0.54f, 0.52f, 1};
    static constexpr engine::Color kPlayerColour{0.98f, 0.78f, 0.18f, 1};  // the raincoat
    static constexpr engine::Color kBackground{0.12f, 0.18f, 0.25f, 1};

    enum class PipeKind { Movable, Start, End };

    BoardLook();
    ~BoardLook();

    // A renderer with its own material on `go`.
    static void Show(engine::GameObject* go, const std::shared_ptr<engine::Mesh>& mesh, engine::Color colour,
                     engine::ShaderKind shader = engine::ShaderKind::Standard);

    // Looks for the board's fixed cells; each object stands at its cell
    // centre on the play plane, except the floor tile, one cell down. They
    // are gathered and drawn as one mesh per kind, on the group objects
    // given to FinishFixedCells once every cell is placed.
    void Floor(engine::GameObject* ground);
    void Wall(engine::GameObject* wall);
    void Hole(engine::GameObject* hole);
    // The dark slab the board stands on, under `width` x `height` cells
    // around `centre` (drawn with the floor).
    void Base(engine::Vec3 centre, int width, int height);
    void FinishFixedCells(engine::GameObject* floor, engine::GameObject* walls, engine::GameObject* holes);
    // For the rest of the process, the fixed cells' meshes keep only their
    // bounds (no triangles): for headless runs, which never draw them.
    static void KeepFixedCellBoundsOnly();
    void PipeBlock(engine::GameObject* block) const;  // "WallPipes": stops pieces, not the player
    void Block(engine::GameObject* block) const;      // "WallPipe": a solid stone block

    // One cell of a pipe piece: the tube along its open sides (and the start
    // valve or end tank), tinted by `colour`.
    std::shared_ptr<engine::Mesh> PipeMesh(const std::vector<Sokoban::Side>& open, PipeKind kind, bool magnetic);
    // The water seen in a wet cell: a stripe along the top of each arm, out
    // to its joint with the next pipe (and the pool in an end pipe's tank).
    // Drawn while water reaches the piece.
    std::shared_ptr<engine::Mesh> WaterMesh(const std::vector<Sokoban::Side>& open, PipeKind kind);
    // Switch plates of one group share a colour (and a ring's pips).
    static engine::Color GroupColour(int group);
    // The water pouring out of an opening; the marker sits towards `side`.
    void Spout(engine::GameObject* marker, Sokoban::Side side);

    // The gate that closes the exit, and the path the player walks in on,
    // from the exit's cell outwards (the exit object's -y).
    void ExitGate(engine::GameObject* wall) const;
    void Walkway(engine::GameObject* exit) const;

    // The player's figure under its graphics object, posed by a PlayerPose
    // that reads the player's animator.
    void Figure(engine::GameObject* graphics) const;

private:
    // The box around one kind of fixed cell, when only bounds are kept.
    struct Outline {
        bool any = false;
        engine::Vec3 lo, hi;
        void Add(engine::Vec3 a, engine::Vec3 b);
    };
    std::unique_ptr<MeshBuilder> floorParts_, hedgeParts_, pitParts_;
    Outline floorOutline_, hedgeOutline_, pitOutline_;
    std::shared_ptr<engine::Mesh> pipeBlock_, block_, gate_, path_;
    std::shared_ptr<engine::Mesh> spout_[6];
    std::map<int, std::shared_ptr<engine::Mesh>> pipes_, waters_;
};
