// Board probes: the cell probe (sphere of radius 0.01 at a cell centre) and
// the one-cell ray that push planning, the walk grid and the solver run in
// their inner loops, on a 15 x 15 board built as the level builders build one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kSize = 15;
constexpr int kHalf = kSize / 2;
const Vec3 kCell{0.9f, 0.9f, 0.9f};

BoxCollider* AddBox(GameObject* go, Vec3 size = kCell) {
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}

struct Board {
    std::vector<Vec3> cells;  // every cell centre of the board, row by row
    GameObject* piece = nullptr;

    Board() {
        World::Reset();
        World& world = World::Current();
        world.BeginBuild();
        GameObject* walls = GameObject::Create("Walls");
        walls->tag = "Wall";
        GameObject* pipes = GameObject::Create("Pipes");
        int n = 0;
        for (int y = -kHalf; y <= kHalf; ++y)
            for (int x = -kHalf; x <= kHalf; ++x, ++n) {
                const Vec3 p(static_cast<float>(x), static_cast<float>(y), 0);
                cells.push_back(p);
                const bool border = x == -kHalf || x == kHalf || y == -kHalf || y == kHalf;
                if (border) {
                    GameObject* wall = GameObject::Create("Wall", &walls->transform());
                    wall->tag = "Wall";
                    wall->transform().SetPosition(p);
                    AddBox(wall);
                } else if (n % 7 == 0) {
                    // A hole marker.
                    GameObject* hole = GameObject::Create("Hole");
                    hole->tag = "WallPlayer";
                    hole->layer = 9;
                    GameObject* marker = GameObject::Create("Marker", &hole->transform());
                    marker->transform().SetPosition(p);
                    AddBox(marker);
                } else if (n % 5 == 0) {
                    // A plate with its trigger.
                    GameObject* plate = GameObject::Create("Switch");
                    plate->tag = "SwitchRotator";
                    plate->layer = 9;
                    plate->transform().SetPosition(p + Vec3(0, 0, 0.4f));
                    BoxCollider* trigger = AddBox(plate, {0.5f, 0.5f, 0.55f});
                    trigger->SetCenter({0, 0, -0.175f});
                    trigger->isTrigger = true;
                } else if (n % 3 == 0) {
                    // A movable piece of one or two cells.
                    GameObject* root = GameObject::Create("Crate", &pipes->transform());
                    root->tag = "Crate";
                    root->transform().SetPosition(p);
                    root->AddComponent<Rigidbody>();
                    const int tiles = n % 2 ? 2 : 1;
                    for (int t = 0; t < tiles; ++t) {
                        GameObject* tile = GameObject::Create("Tile", &root->transform());
                        tile->tag = "Tile";
                        tile->transform().SetLocalPosition({0, 0, static_cast<float>(t)});
                        AddBox(tile);
                    }
                    if (!piece) piece = root;
                }
            }
        GameObject* player = GameObject::Create("Player");
        player->tag = "Player";
        player->layer = 8;
        player->transform().SetPosition({1, 1, 0});
        player->AddComponent<Rigidbody>();
        AddBox(player, {0.8f, 0.8f, 0.8f});
        world.EndBuild();
        Physics::SyncTransforms();
    }
    ~Board() { World::Reset(); }
};

const Vec3 kDirections[4] = {Vec3::left(), Vec3::right(), Vec3::up(), Vec3::down()};

void BM_CellProbeNonAlloc(benchmark::State& state) {
    Board board;
    std::vector<Collider*> found;
    found.reserve(16);
    size_t i = 0, total = 0;
    for (auto _ : state) {
        total += static_cast<size_t>(Physics::OverlapSphereNonAlloc(board.cells[i], 0.01f, found));
        benchmark::DoNotOptimize(found.data());
        if (++i == board.cells.size()) i = 0;
    }
    state.counters["colliders"] = PhysicsScene::Current().colliderCount();
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_CellProbeNonAlloc);

void BM_CellProbe(benchmark::State& state) {
    Board board;
    size_t i = 0;
    for (auto _ : state) {
        auto found = Physics::OverlapSphere(board.cells[i], 0.01f);
        benchmark::DoNotOptimize(found.data());
        if (++i == board.cells.size()) i = 0;
    }
}
BENCHMARK(BM_CellProbe);

void BM_MaskedCellProbeNonAlloc(benchmark::State& state) {
    Board board;
    std::vector<Collider*> found;
    found.reserve(16);
    const int wallMask = LayerMask::GetMask(0, 9);
    size_t i = 0;
    for (auto _ : state) {
        Physics::OverlapSphereNonAlloc(board.cells[i], 0.01f, found, wallMask);
        benchmark::DoNotOptimize(found.data());
        if (++i == board.cells.size()) i = 0;
    }
}
BENCHMARK(BM_MaskedCellProbeNonAlloc);

void BM_Ray(benchmark::State& state) {
    Board board;
    size_t i = 0;
    int d = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        hits += Physics::Raycast(board.cells[i], kDirections[d], hit, 1.0f);
        benchmark::DoNotOptimize(hit);
        if (++d == 4) {
            d = 0;
            if (++i == board.cells.size()) i = 0;
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Ray);

// A piece slides one cell, then its destination is probed: the cost of
// re-reading every pose after a move.
void BM_MoveThenCellProbe(benchmark::State& state) {
    Board board;
    std::vector<Collider*> found;
    found.reserve(16);
    Transform& t = board.piece->transform();
    const Vec3 home = t.position();
    bool away = false;
    for (auto _ : state) {
        away = !away;
        t.SetPosition(away ? home + Vec3::right() : home);
        Physics::OverlapSphereNonAlloc(t.position(), 0.01f, found);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_MoveThenCellProbe);

// Frame step 3 on a board at rest: trigger stays and contact bookkeeping.
void BM_PhysicsPhaseAtRest(benchmark::State& state) {
    Board board;
    PhysicsScene& scene = PhysicsScene::Current();
    for (auto _ : state) scene.OnPhysicsPhase();
}
BENCHMARK(BM_PhysicsPhaseAtRest);

}  // namespace
