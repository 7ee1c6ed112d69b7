#include "game/art/BoardLook.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <tuple>

#include "engine/core/Perlin.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "game/art/MeshBuilder.h"
#include "game/board/PlayerPose.h"

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using Side = Sokoban::Side;

namespace {

constexpr Color kWhite{1, 1, 1, 1};

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

float Noise(Vec3 p, float scale, float seed) { return engine::Perlin::Noise(p.x * scale + seed, p.y * scale + p.z * scale * 0.7f - seed); }

// Pipe sizes: the tube, its bore, and the flange at each mouth.
constexpr float kTube = 0.2f;
constexpr float kBore = 0.13f;
constexpr float kFlange = 0.26f;
constexpr int kRound = 12;

int SideBit(Side side) { return 1 << static_cast<int>(side); }

GameObject* Part(const char* name, GameObject* parent, Vec3 at) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    go->transform().SetLocalPosition(at);
    return go;
}

}  // namespace

BoardLook::BoardLook() {
    floorParts_ = std::make_unique<MeshBuilder>("Floor");
    hedgeParts_ = std::make_unique<MeshBuilder>("Hedges");
    pitParts_ = std::make_unique<MeshBuilder>("Pits");

    // Pipe stops: four striped bollards the player slips between, on a dark plate.
    {
        MeshBuilder stop("PipeStop");
        stop.RoundedBox(Vec3(-0.44f, -0.44f, 0.44f), Vec3(0.44f, 0.44f, 0.5f), 0.02f, 1, Color(0.25f, 0.25f, 0.27f));
        for (const float x : {-0.32f, 0.32f})
            for (const float y : {-0.32f, 0.32f}) {
                for (int band = 0; band < 4; ++band) {
                    const float z0 = 0.45f - 0.15f * static_cast<float>(band), z1 = z0 - 0.15f;
                    const Color c = band % 2 ? Color(0.1f, 0.1f, 0.1f) : Color(0.98f, 0.78f, 0.1f);
                    stop.Cylinder(Vec3(x, y, z0), Vec3(x, y, z1), 0.085f, 0.085f, 12, c, false, false);
                }
                stop.Sphere(Vec3(x, y, -0.15f), Vec3(0.085f, 0.085f, 0.06f), 12, Color(0.98f, 0.78f, 0.1f));
            }
        pipeBlock_ = stop.Finish();
    }

    {
        MeshBuilder block("Block");
        block.RoundedBox(Vec3(-0.47f, -0.47f, -0.5f), Vec3(0.47f, 0.47f, 0.5f), 0.07f, 4, kWhite, [](Vec3 p, Vec3 n) {
            const float grain = 0.85f + 0.2f * Noise(p, 5.0f, 41);
            return Shade(kStoneColour, n.z < -0.7f ? grain : grain * 0.8f);
        });
        block_ = block.Finish();
    }

    // The exit's gate: stone posts and a wooden door between them.
    {
        MeshBuilder gate("Gate");
        const Color wood(0.55f, 0.35f, 0.18f), light(0.68f, 0.46f, 0.25f);
        for (const float x : {-0.42f, 0.42f})
            gate.RoundedBox(Vec3(x - 0.09f, -0.14f, -0.72f), Vec3(x + 0.09f, 0.14f, 1.5f), 0.04f, 2, kStoneColour);
        for (const float z : {-0.45f, -0.05f, 0.3f})
            gate.RoundedBox(Vec3(-0.36f, -0.07f, z - 0.07f), Vec3(0.36f, 0.07f, z + 0.07f), 0.02f, 1, wood);
        for (const float x : {-0.22f, 0.0f, 0.22f})
            gate.RoundedBox(Vec3(x - 0.06f, -0.05f, -0.6f), Vec3(x + 0.06f, 0.05f, 0.45f), 0.02f, 1, light);
        gate_ = gate.Finish();
    }

    for (const Side side : {Side::Left, Side::Right, Side::Top, Side::Bottom, Side::Back, Side::Forward}) {
        // A jet out of the mouth that flares into spray, with a few drops beyond.
        const Vec3 d = Sokoban::SideVector(side);
        Vec3 u, v;
        MeshBuilder::Basis(d, u, v);
        MeshBuilder water("Spout");
        water.Cylinder(d * -0.06f, d * 0.3f, 0.115f, 0.1f, 14, kWhite);
        // The jet breaks up into a burst of spray and drops.
        water.Sphere(d * 0.32f, Vec3(0.13f, 0.13f, 0.13f), 12, kWhite);
        water.Sphere(d * 0.4f + u * 0.08f, Vec3(0.08f, 0.08f, 0.08f), 10, kWhite);
        water.Sphere(d * 0.41f - u * 0.07f + v * 0.05f, Vec3(0.07f, 0.07f, 0.07f), 10, kWhite);
        water.Sphere(d * 0.5f + v * 0.06f, Vec3(0.05f, 0.05f, 0.05f), 8, kWhite);
        water.Sphere(d * 0.55f - v * 0.07f + u * 0.04f, Vec3(0.04f, 0.04f, 0.04f), 8, kWhite);
        water.Sphere(d * 0.62f + u * 0.02f, Vec3(0.03f, 0.03f, 0.03f), 8, kWhite);
        spout_[static_cast<int>(side)] = water.Finish();
    }

    {
        MeshBuilder path("Walkway");
        for (int k = 1; k <= 8; ++k)
            path.RoundedBox(Vec3(-0.5f, -0.5f - static_cast<float>(k), -0.5f),
                            Vec3(0.5f, 0.5f - static_cast<float>(k), 0.5f), 0.045f, 2,
                            Shade(kFloorColour, k % 2 ? 0.82f : 0.78f));
        path_ = path.Finish();
    }
}

BoardLook::~BoardLook() = default;

void BoardLook::Show(GameObject* go, const std::shared_ptr<engine::Mesh>& mesh, Color colour, engine::ShaderKind shader) {
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->mesh = mesh;
    auto material = engine::Material::Create(shader, go->name);
    if (shader == engine::ShaderKind::Water) {
        material->SetColor("_BaseColor", colour);
        material->SetColor("_ReflectionColor", kWaterShine);
    } else {
        material->SetColor("_Color", colour);
    }
    renderer->SetSharedMaterial(std::move(material));
}

// The fixed cells are gathered into one mesh per kind, drawn once each; their
// mottling follows the world position, so no two cells look alike.
namespace {
std::atomic<bool> fixedCellBoundsOnly{false};
}  // namespace

void BoardLook::KeepFixedCellBoundsOnly() { fixedCellBoundsOnly = true; }

void BoardLook::Outline::Add(Vec3 a, Vec3 b) {
    lo = any ? Vec3::Min(lo, a) : a;
    hi = any ? Vec3::Max(hi, b) : b;
    any = true;
}

void BoardLook::Floor(GameObject* ground) {
    const Vec3 c = ground->transform().position();
    if (fixedCellBoundsOnly) return floorOutline_.Add(c - Vec3(0.5f, 0.5f, 0.5f), c + Vec3(0.5f, 0.5f, 0.5f));
    // Flagstones: rounded edges draw the grid between cells.
    // Its underside is never seen: the camera is always on the board's -z side.
    floorParts_->RoundedBox(
        c - Vec3(0.5f, 0.5f, 0.5f), c + Vec3(0.5f, 0.5f, 0.5f), 0.045f, 2, kWhite,
        [](Vec3 p, Vec3 n) {
            const float mottle = 0.88f + 0.16f * Noise(p, 1.7f, 3);
            return Shade(kFloorColour, n.z < -0.7f ? mottle : 0.72f);
        },
        nullptr, MeshBuilder::kAll & ~MeshBuilder::kForward);
}

void BoardLook::Wall(GameObject* wall) {
    const Vec3 c = wall->transform().position();
    if (fixedCellBoundsOnly) return hedgeOutline_.Add(c + Vec3(-0.5f, -0.5f, -0.55f), c + Vec3(0.5f, 0.5f, 1.5f));
    // Hedges: a bumpy, rounded bush of greens on a stone footing.
    hedgeParts_->RoundedBox(
        c + Vec3(-0.5f, -0.5f, -0.55f), c + Vec3(0.5f, 0.5f, 0.5f), 0.16f, 3, kWhite,
        [c](Vec3 p, Vec3 n) {
            const float leaf = Noise(p, 3.0f, 11);
            const Color tone = Mix(Shade(kHedgeColour, 0.7f), Mix(kHedgeColour, Color(0.45f, 0.7f, 0.3f), 0.5f), leaf);
            // Darker low down, where less light gets in.
            return Shade(tone, std::clamp(0.85f - 0.3f * (p.z - c.z) + 0.1f * -n.z, 0.5f, 1.05f));
        },
        [](Vec3 p) { return 0.06f * (Noise(p, 2.5f, 5) - 0.5f); }, MeshBuilder::kAll & ~MeshBuilder::kForward);
    hedgeParts_->RoundedBox(c + Vec3(-0.5f, -0.5f, 0.45f), c + Vec3(0.5f, 0.5f, 1.5f), 0.0f, 1,
                            Shade(kStoneColour, 0.8f), nullptr, nullptr,
                            MeshBuilder::kAll & ~(MeshBuilder::kForward | MeshBuilder::kBack));
}

void BoardLook::Hole(GameObject* hole) {
    const Vec3 c = hole->transform().position();
    if (fixedCellBoundsOnly) return pitOutline_.Add(c + Vec3(-0.5f, -0.5f, 0.5f), c + Vec3(0.5f, 0.5f, 1.5f));
    // A pit: four walls going down into the dark and a floor at the bottom.
    const Color top(0.42f, 0.36f, 0.3f), bottom(0.15f, 0.13f, 0.11f);
    // A little inside the cell: the sides of the floor and hedge footings next
    // door lie on the cell's edge, and two surfaces in one plane flicker.
    // Its floor stands just above the slab the board rests on, for the same reason.
    const float h = 0.5f - 0.015f;
    constexpr float kPitBottom = 1.5f - 0.015f;
    const Vec3 corners[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = corners[i], b = corners[(i + 1) % 4];
        const Vec3 inward = Vec3(-(a.x + b.x), -(a.y + b.y), 0).normalized();
        const Vec3 a0 = c + Vec3(a.x, a.y, 0.5f), b0 = c + Vec3(b.x, b.y, 0.5f), a1 = c + Vec3(a.x, a.y, kPitBottom),
                   b1 = c + Vec3(b.x, b.y, kPitBottom);
        pitParts_->Triangle(a0, b0, b1, inward, inward, inward, top, top, bottom);
        pitParts_->Triangle(a0, b1, a1, inward, inward, inward, top, bottom, bottom);
    }
    pitParts_->Quad(c + Vec3(-h, -h, kPitBottom), c + Vec3(h, -h, kPitBottom), c + Vec3(h, h, kPitBottom),
                    c + Vec3(-h, h, kPitBottom), Vec3::back(), kPitColour);
}

void BoardLook::FinishFixedCells(GameObject* floor, GameObject* walls, GameObject* holes) {
    const std::tuple<GameObject*, std::unique_ptr<MeshBuilder>*, Outline*, const char*> parts[] = {
        {floor, &floorParts_, &floorOutline_, "Floor"},
        {walls, &hedgeParts_, &hedgeOutline_, "Hedges"},
        {holes, &pitParts_, &pitOutline_, "Pits"}};
    for (const auto& [go, builder, outline, name] : parts) {
        if (go && outline->any) {
            // Its corners, and no triangles.
            auto mesh = std::make_shared<engine::Mesh>();
            mesh->name = name;
            for (int k = 0; k < 8; ++k)
                mesh->vertices.emplace_back(k & 1 ? outline->hi.x : outline->lo.x, k & 2 ? outline->hi.y : outline->lo.y,
                                            k & 4 ? outline->hi.z : outline->lo.z);
            mesh->RecalculateBounds();
            Show(go, mesh, kWhite);
        } else if (go && !(*builder)->empty()) {
            Show(go, (*builder)->Finish(), kWhite);
        }
        *builder = std::make_unique<MeshBuilder>(name);
        *outline = Outline();
    }
}
void BoardLook::PipeBlock(GameObject* block) const { Show(block, pipeBlock_, kWhite); }
void BoardLook::Block(GameObject* block) const { Show(block, block_, kWhite); }
void BoardLook::ExitGate(GameObject* wall) const { Show(wall, gate_, kWhite); }

void BoardLook::Base(Vec3 centre, int width, int height) {
    const Vec3 half(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f, 0);
    if (fixedCellBoundsOnly)
        return floorOutline_.Add(centre - half + Vec3(0, 0, 1.5f), centre + half + Vec3(0, 0, 1.9f));
    floorParts_->RoundedBox(centre - half + Vec3(0, 0, 1.5f), centre + half + Vec3(0, 0, 1.9f), 0.05f, 1,
                            Color(0.3f, 0.24f, 0.2f));
}

void BoardLook::Walkway(GameObject* exit) const {
    GameObject* go = Part("Walkway", exit, Vec3(0, 0, 1));
    Show(go, path_, kWhite);
}

std::shared_ptr<engine::Mesh> BoardLook::PipeMesh(const std::vector<Side>& open, PipeKind kind, bool magnetic) {
    int key = 0;
    for (const Side s : open) key |= SideBit(s);
    key |= static_cast<int>(kind) << 8;
    if (magnetic) key |= 1 << 12;
    if (auto it = pipes_.find(key); it != pipes_.end()) return it->second;

    // White takes the material's colour; shades of it draw the details.
    const Color body = kWhite, bore = Shade(kWhite, 0.28f), trim = Shade(kWhite, 0.82f),
                band = magnetic ? Shade(kWhite, 0.42f) : Shade(kWhite, 0.7f);
    MeshBuilder m("Pipe");
    std::vector<Vec3> arms;
    for (const Side s : open) arms.push_back(Sokoban::SideVector(s));
    const bool straight = arms.size() == 2 && Vec3::Dot(arms[0], arms[1]) < -0.99f;
    for (const Vec3& d : arms) {
        m.Tube(straight ? Vec3::zero() : d * 0.1f, d * 0.44f, kTube, kBore, kRound, body, bore);
        m.Tube(d * 0.43f, d * 0.5f, kFlange, kBore, kRound, trim, bore);
        if (magnetic) {
            // Magnets carry broad dark bands.
            m.Tube(d * 0.2f, d * 0.32f, kTube * 1.1f, kBore, kRound, band, bore);
        } else {
            m.Torus(d * 0.27f, d, kTube, 0.022f, kRound, band);
        }
    }
    if (magnetic) {
        // A magnet block at the joint gives magnets their own outline.
        m.RoundedBox(Vec3(-0.27f, -0.27f, -0.27f), Vec3(0.27f, 0.27f, 0.27f), 0.08f, 3, body);
    } else if (!straight) {
        m.Sphere(Vec3::zero(), Vec3(kTube * 1.12f, kTube * 1.12f, kTube * 1.12f), kRound, body);
    }
    if (kind == PipeKind::Start) {
        // The source: a standpipe out of the floor, capped by a valve wheel.
        m.Cylinder(Vec3(0, 0, 0.5f), Vec3(0, 0, -0.22f), 0.24f, 0.24f, kRound, body);
        m.Torus(Vec3(0, 0, -0.22f), Vec3::back(), 0.24f, 0.03f, kRound, trim);
        m.Cylinder(Vec3(0, 0, -0.22f), Vec3(0, 0, -0.36f), 0.04f, 0.04f, 8, trim);
        m.Torus(Vec3(0, 0, -0.36f), Vec3::back(), 0.2f, 0.03f, kRound, band);
        m.Cylinder(Vec3(-0.2f, 0, -0.36f), Vec3(0.2f, 0, -0.36f), 0.022f, 0.022f, 6, band);
        m.Cylinder(Vec3(0, -0.2f, -0.36f), Vec3(0, 0.2f, -0.36f), 0.022f, 0.022f, 6, band);
    } else if (kind == PipeKind::End) {
        // The drain: a wide tank with an open top.
        m.Tube(Vec3(0, 0, 0.5f), Vec3(0, 0, -0.3f), 0.36f, 0.3f, kRound, body, bore);
        m.Cylinder(Vec3(0, 0, 0.5f), Vec3(0, 0, -0.1f), 0.3f, 0.3f, kRound, bore, false, true);
        m.Torus(Vec3(0, 0, -0.3f), Vec3::back(), 0.33f, 0.035f, kRound, trim);
        m.Torus(Vec3(0, 0, 0.1f), Vec3::back(), 0.36f, 0.025f, kRound, band);
    }
    return pipes_[key] = m.Finish();
}

std::shared_ptr<engine::Mesh> BoardLook::WaterMesh(const std::vector<Side>& open, PipeKind kind) {
    int key = 0;
    for (const Side s : open) key |= SideBit(s);
    key |= static_cast<int>(kind) << 8;
    if (auto it = waters_.find(key); it != waters_.end()) return it->second;

    // Just proud of the tube, so it never fights the tube's own surface.
    constexpr float kHalf = 0.07f, kLift = kTube + 0.012f, kThin = 0.012f;
    MeshBuilder m("Water");
    for (const Side s : open) {
        const Vec3 d = Sokoban::SideVector(s);
        if (s == Side::Back || s == Side::Forward) {
            // Arms out of the board show their stripe on the side facing the camera.
            const float z0 = d.z * 0.06f, z1 = d.z * 0.5f;
            m.RoundedBox(Vec3(-kHalf, -kLift - kThin, std::min(z0, z1)), Vec3(kHalf, -kLift, std::max(z0, z1)), 0.004f, 1,
                         kWhite);
            continue;
        }
        const Vec3 a = d * 0.0f, b = d * 0.5f;
        const Vec3 lo(std::min(a.x, b.x), std::min(a.y, b.y), -kLift - kThin);
        const Vec3 hi(std::max(a.x, b.x), std::max(a.y, b.y), -kLift);
        const Vec3 across = d.x != 0 ? Vec3(0, kHalf, 0) : Vec3(kHalf, 0, 0);
        m.RoundedBox(lo - across, hi + across, 0.004f, 1, kWhite);
    }
    if (kind == PipeKind::End) {
        // The tank fills: a pool just under its rim.
        m.Cylinder(Vec3(0, 0, -0.2f), Vec3(0, 0, -0.21f), 0.29f, 0.29f, 20, kWhite);
    }
    return waters_[key] = m.Finish();
}

Color BoardLook::GroupColour(int group) {
    static constexpr Color kColours[] = {
        {0.98f, 0.45f, 0.2f, 1},  // orange
        {0.2f, 0.85f, 0.95f, 1},  // cyan
        {0.9f, 0.3f, 0.85f, 1},   // magenta
        {0.55f, 0.95f, 0.3f, 1},  // lime
        {1.0f, 1.0f, 1.0f, 1},    // white
    };
    constexpr int count = static_cast<int>(sizeof kColours / sizeof kColours[0]);
    return kColours[((group % count) + count) % count];
}

void BoardLook::Spout(GameObject* marker, Side side) {
    Show(marker, spout_[static_cast<int>(side)], kWaterColour, engine::ShaderKind::Water);
}

void BoardLook::Figure(GameObject* graphics) const {
    // Built facing +x with -z up; the pose turns it, the graphics' mirror flips it.
    const Color coat = kPlayerColour, skin(0.96f, 0.78f, 0.64f), cap(0.55f, 0.22f, 0.62f), boot(0.3f, 0.2f, 0.14f),
                trousers(0.22f, 0.26f, 0.38f), dark(0.08f, 0.08f, 0.1f);
    // Drawn a little larger than the graphics' cell, standing on the floor.
    GameObject* figure = Part("Figure", graphics, Vec3(0, 0, -0.36f));
    figure->transform().SetLocalScale(Vec3(1.3f, 1.3f, 1.3f));

    MeshBuilder bodyMesh("Body");
    bodyMesh.RoundedBox(Vec3(-0.3f, -0.4f, -0.45f), Vec3(0.3f, 0.4f, 0.5f), 0.2f, 4, coat);
    bodyMesh.Cylinder(Vec3(0.3f, 0, -0.25f), Vec3(0.3f, 0, 0.35f), 0.03f, 0.03f, 6, Shade(coat, 0.7f));  // the zip
    GameObject* body = Part("Body", figure, Vec3(0, 0, 0.3f));
    Show(body, bodyMesh.Finish(), kWhite);

    MeshBuilder headMesh("Head");
    headMesh.Sphere(Vec3::zero(), Vec3(0.36f, 0.36f, 0.36f), 16, skin);
    headMesh.Sphere(Vec3(-0.02f, 0, -0.12f), Vec3(0.38f, 0.38f, 0.3f), 16, cap);
    headMesh.Cylinder(Vec3(0.2f, 0, -0.08f), Vec3(0.56f, 0, -0.08f), 0.2f, 0.16f, 12, Shade(cap, 0.8f));  // the peak
    for (const float y : {-0.13f, 0.13f}) headMesh.Sphere(Vec3(0.31f, y, 0.06f), Vec3(0.06f, 0.06f, 0.07f), 8, dark);
    headMesh.Sphere(Vec3(0.36f, 0, 0.16f), Vec3(0.07f, 0.06f, 0.06f), 8, Shade(skin, 0.9f));
    GameObject* head = Part("Head", figure, Vec3(0.02f, 0, -0.5f));
    Show(head, headMesh.Finish(), kWhite);

    GameObject* feet[2];
    for (int i = 0; i < 2; ++i) {
        MeshBuilder foot("Foot");
        foot.Cylinder(Vec3(0, 0, 0), Vec3(0, 0, -0.38f), 0.12f, 0.12f, 10, trousers);
        foot.RoundedBox(Vec3(-0.14f, -0.12f, -0.06f), Vec3(0.28f, 0.12f, 0.14f), 0.06f, 2, boot);
        feet[i] = Part(i == 0 ? "LeftFoot" : "RightFoot", figure, Vec3(0.02f, i == 0 ? 0.2f : -0.2f, 1.1f));
        Show(feet[i], foot.Finish(), kWhite);
    }

    GameObject* arms[2];
    for (int i = 0; i < 2; ++i) {
        MeshBuilder arm("Arm");
        arm.Cylinder(Vec3(0, 0, -0.05f), Vec3(0, 0, 0.45f), 0.12f, 0.1f, 10, coat);
        arm.Sphere(Vec3(0, 0, 0.53f), Vec3(0.1f, 0.1f, 0.1f), 10, skin);
        arms[i] = Part(i == 0 ? "LeftArm" : "RightArm", figure, Vec3(0, i == 0 ? 0.48f : -0.48f, -0.05f));
        Show(arms[i], arm.Finish(), kWhite);
    }

    auto* pose = graphics->AddComponent<PlayerPose>();
    pose->figure = figure;
    pose->body = body;
    pose->head = head;
    pose->leftFoot = feet[0];
    pose->rightFoot = feet[1];
    pose->leftArm = arms[0];
    pose->rightArm = arms[1];
}
