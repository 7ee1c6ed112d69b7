#include "game/switches/SwitchRotator.h"

#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Random.h"
#include "engine/core/Vec3.h"
#include "engine/core/WorldReset.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/board/WaterController.h"
#include "game/navigation/AStarPath.h"
#include "game/pieces/CubeController.h"

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using Sokoban::GameHud;
using Sokoban::PlayerController;
namespace Tag = Sokoban::Tag;
using Sokoban::ParentOf;
using Sokoban::CellProbe;
using Sokoban::kOnLine;

SLUICE_WORLD_STATIC(SwitchRotator::player);
SLUICE_WORLD_STATIC(SwitchRotator::passengerGOs);

namespace {

// Just above the plate, where the cell of a piece standing on it lies.
constexpr float kRiderProbeHeight = -0.35f;
constexpr float kLiftRate = 8.0f;
constexpr float kTurnRate = 8.0f;
constexpr float kLowerRate = 12.0f;

bool Rides(const std::vector<Passenger>& riders, const GameObject* go) {
    if (!go) return false;
    for (const Passenger& p : riders)
        if (p.GO.get() == go) return true;
    return false;
}

bool LinkedTo(const WaterController* water, const GameObject* go) {
    if (!water || !go) return false;
    for (const auto& link : water->magnetLinks)
        if (link.get() == go) return true;
    return false;
}

// Moves a piece's root without moving any of its cells.
void ShiftRoot(Transform& root, Vec3 offset) {
    root.SetPosition(root.position() + offset);
    for (Transform* child : root.children()) child->SetPosition(child->position() - offset);
}

// How far a rider gets before a block found on the n-th swept cell turns it
// back; a block in the tile's own cell on the turning line gives infinity.
float Measure(int n) {
    return n == 0 ? std::numeric_limits<float>::infinity() : 1.0f / static_cast<float>(n);
}

}  // namespace

void SwitchRotator::Start() {
    if (!gameHud)
        if (GameObject* go = GameObject::Find("GameHud")) gameHud = go->GetComponent<GameHud>();
    if (GameHud* hud = gameHud.get()) audioSource = hud->movePipeSource;

    Transform* group = transform().parent();
    if (!group) return;
    for (Transform* child : group->children()) {
        if (child == &transform() || !child->gameObject().CompareTag(Tag::SwitchRotator)) continue;
        if (auto* partner = child->gameObject().GetComponent<SwitchRotator>()) partners.emplace_back(partner);
    }
}

void SwitchRotator::OnTriggerEnter(engine::Collider& other) {
    GameObject& entering = other.gameObject();
    if (!entering.CompareTag(Tag::Player)) return;
    if (!player) player = entering.GetComponent<PlayerController>();
    const PlayerController* walker = player.get();
    if (!walker) return;
    // Only a real step fires a plate: never a nudge, a player put back by
    // undo or restart, or a step taken while a turn is still running.
    GameHud* hud = gameHud.get();
    if (!walker->isMoving || walker->notActuallyMoving || isRotating || (hud && hud->isAnimating)) return;

    if (hud) hud->level.onSwitch = true;
    passengerGOs.clear();
    Show(switchDown);
    // The turns run on this plate, so leaving the level stops them with it.
    const auto turning = partners;
    for (const auto& ref : turning)
        if (SwitchRotator* partner = ref.get())
            engine::World::Current().StartSequence(partner->Rotate(), &gameObject(), partner);
}

void SwitchRotator::OnTriggerExit(engine::Collider&) { Show(switchUp); }

void SwitchRotator::Show(const std::shared_ptr<engine::Sprite>& sprite) {
    if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* renderer = spriteRenderer.get()) renderer->sprite = sprite;
}

bool SwitchRotator::IsPassenger(const GameObject* go) const { return Rides(passengers, go); }

bool SwitchRotator::Claimed(const GameObject* go) {
    for (const auto& ref : passengerGOs)
        if (ref.get() == go) return true;
    return false;
}

engine::Sequence SwitchRotator::Rotate() {
    SetAnimating(true);
    isRotating = true;
    Transform& self = transform();
    const Vec3 startPosition = self.position();
    const Vec3 endPosition = startPosition + Vec3::back();

    // Pieces still sliding from this step would be gathered half way.
    if (GameHud* hud = gameHud.get()) {
        const auto pieces = hud->cubes;
        for (const auto& ref : pieces)
            while (ref && ref->isMoving) co_await engine::NextFrame();
    }

    passengers.clear();
    if (GameHud* hud = gameHud.get()) hud->PlaySound(1.0f, 1.0f, hud->canSound, 0.45f);
    GatherPassengers();
    PutRidersOnTurningLine(startPosition);

    float t = 0.0f;
    do {
        t += kLiftRate * engine::Time::deltaTime();
        self.SetPosition(Vec3::Lerp(startPosition, endPosition, t));
        for (std::size_t i = 0; i < passengers.size(); ++i)
            if (Transform* root = RiderRoot(i))
                root->SetPosition(Vec3::Lerp(passengers[i].startPos, passengers[i].endPos, t));
        co_await engine::NextFrame();
    } while (t < 1.0f);

    t = 0.0f;
    Vec3 anglesFrom = self.eulerAngles();
    const Vec3 anglesTo = anglesFrom + Vec3(0.0f, 0.0f, -90.0f);
    DecideRotations();
    bool hitPlayed = false;

    while (t < 1.0f) {
        t += kTurnRate * engine::Time::deltaTime();
        // Eases in: each frame covers a share of what is left.
        anglesFrom.z = engine::Mathf::LerpAngle(anglesFrom.z, anglesTo.z, t);
        self.SetEulerAngles(anglesFrom);
        TurnRiders(t, hitPlayed);
        co_await engine::NextFrame();
    }

    RelinkMagnets();
    GiveRidersTheirRoots();

    t = 0.0f;
    if (GameHud* hud = gameHud.get()) {
        hud->TurnAllOff();
        hud->TraceWater();
    }
    isRotating = false;
    // The player's step goes on from here: it brings the riders down.
    SetAnimating(false);

    while (t < 1.0f) {
        t += kLowerRate * engine::Time::deltaTime();
        self.SetPosition(Vec3::Lerp(endPosition, startPosition, t));
        co_await engine::NextFrame();
    }

    WalkOutIfSolved();
}

void SwitchRotator::SetAnimating(bool on) {
    if (GameHud* hud = gameHud.get()) hud->isAnimating = on;
}

Transform* SwitchRotator::RiderRoot(std::size_t i) const {
    if (i >= passengers.size()) return nullptr;
    GameObject* go = passengers[i].GO.get();
    return go ? &go->transform() : nullptr;
}

// Each rider turns about the plate's centre: its root is moved onto the
// turning line while its cells stay put.
void SwitchRotator::PutRidersOnTurningLine(Vec3 centre) {
    for (std::size_t i = 0; i < passengers.size(); ++i) {
        Transform* root = RiderRoot(i);
        if (!root) continue;
        Passenger& p = passengers[i];
        const Vec3 r = root->position();
        p.offsetY = engine::Mathf::RoundToInt(centre.y - r.y);
        p.offsetX = engine::Mathf::RoundToInt(centre.x - r.x);
        ShiftRoot(*root, Vec3(static_cast<float>(p.offsetX), static_cast<float>(p.offsetY), 0.0f));
        p.startPos = root->position();
        p.endPos = p.startPos + Vec3::back();
    }
}

// One frame of the turn at `t`: free riders turn, blocked ones go part of
// the way, clang once, and swing back.
void SwitchRotator::TurnRiders(float t, bool& hitPlayed) {
    for (std::size_t i = 0; i < passengers.size(); ++i) {
        Transform* root = RiderRoot(i);
        if (!root) continue;
        const Passenger& p = passengers[i];
        if (p.canRotate) {
            root->SetRotation(Quat::Slerp(p.fromRotation, p.toRotation, t));
            continue;
        }
        const float m = p.rotatePercent;
        const bool swingingBack = (m < 0.3f && t > 0.25f) || (m < 0.6f && t > 0.5f) || t > 0.75f;
        if (swingingBack) {
            root->SetRotation(Quat::Slerp(p.toRotation, p.fromRotation, t));
            continue;
        }
        if (!hitPlayed) {
            hitPlayed = true;
            if (engine::AudioSource* source = audioSource.get()) {
                source->SetPitch(engine::Random::Range(0.37f, 0.43f));
                source->clip = hitMetalSound;
                source->Play();
            }
        }
        root->SetRotation(Quat::Slerp(p.fromRotation, p.toRotation, t));
    }
}

void SwitchRotator::RelinkMagnets() {
    for (const Passenger& p : passengers) {
        WaterController* water = p.water.get();
        if (water && water->isMagnetic) {
            water->MagnetClear();
            water->MagnetCheck();
        }
    }
}

// A rider that turned gets its root back on the cell its old root cell was
// carried to; one that swung back gets its old root back.
void SwitchRotator::GiveRidersTheirRoots() {
    for (std::size_t i = 0; i < passengers.size(); ++i) {
        Transform* root = RiderRoot(i);
        if (!root) continue;
        const Passenger& p = passengers[i];
        const float ox = static_cast<float>(p.offsetX);
        const float oy = static_cast<float>(p.offsetY);
        ShiftRoot(*root, p.canRotate ? Vec3(-oy, ox, 0.0f) : Vec3(-ox, -oy, 0.0f));
    }
}

// A turn that solved the board walks the player out.
void SwitchRotator::WalkOutIfSolved() {
    if (!player)
        if (GameObject* go = GameObject::Find("Player")) player = go->GetComponent<PlayerController>();
    if (const PlayerController* walker = player.get(); walker && walker->youDidIt && !GameHud::LevelOf(gameHud.get()).isExiting) {
        if (GameObject* gridPath = GameObject::Find("GridPath"))
            if (auto* path = gridPath->GetComponent<AStarPath>()) path->ExitIt();
    }
}

void SwitchRotator::GatherPassengers() {
    const auto found = CellProbe(transform().position() + Vec3(0.0f, 0.0f, kRiderProbeHeight));
    for (engine::Collider* c : found) {
        const GameObject& cell = c->gameObject();
        if (!cell.CompareTag(Tag::Tile)) continue;
        GameObject* root = ParentOf(cell);
        if (!root || Claimed(root)) continue;
        if (GameHud* hud = gameHud.get()) hud->PlaySoundTwo(0.5f, 0.55f, hud->rotateSound, 0.45f);
        AddPassengers(root, root->GetComponent<WaterController>());
    }
}

void SwitchRotator::AddPassengers(GameObject* pipe, WaterController* water) {
    if (!pipe || IsPassenger(pipe) || Claimed(pipe)) return;
    if (!water) water = pipe->GetComponent<WaterController>();
    Passenger rider;
    rider.GO = pipe;
    rider.water = water;
    passengers.push_back(rider);
    passengerGOs.emplace_back(pipe);

    if (water && water->isMagnetic) {
        const auto links = water->magnetLinks;
        for (const auto& link : links) {
            GameObject* other = link.get();
            if (!other || other == pipe || Claimed(other)) continue;
            // Fixed pipes stay where they are, linked or not.
            WaterController* otherWater = other->GetComponent<WaterController>();
            if (!otherWater || otherWater->isStart || otherWater->isEnd) continue;
            AddPassengers(other, otherWater);
        }
    }

    // Whatever rests on the piece rides with it.
    const auto children = pipe->transform().children();
    for (Transform* child : children) {
        if (!child->gameObject().CompareTag(Tag::Tile)) continue;
        for (engine::Collider* c : CellProbe(child->position() + Vec3::back())) {
            const GameObject& cell = c->gameObject();
            if (!cell.CompareTag(Tag::Tile)) continue;
            GameObject* above = ParentOf(cell);
            if (!above || above == pipe || above->CompareTag(Tag::PipeStart) || above->CompareTag(Tag::PipeEnd)) continue;
            AddPassengers(above, nullptr);
        }
    }
}

void SwitchRotator::DecideRotations() {
    const Quat quarter = Quat::AngleAxis(90.0f, Vec3::back());
    for (std::size_t i = 0; i < passengers.size(); ++i) {
        GameObject* go = passengers[i].GO.get();
        if (!go) continue;
        Transform& root = go->transform();
        Passenger& p = passengers[i];
        p.fromRotation = root.rotation();
        p.toRotation = p.fromRotation;

        // Where each cell would land: a cell of a piece that stays put there
        // blocks, whatever lies on the way.
        root.SetRotation(quarter * p.fromRotation);
        p.toRotation = root.rotation();
        for (Transform* child : root.children()) {
            if (!child->gameObject().CompareTag(Tag::Tile)) continue;
            for (engine::Collider* c : CellProbe(child->position())) {
                const GameObject& cell = c->gameObject();
                if (cell.CompareTag(Tag::Tile) && !IsPassenger(ParentOf(cell))) p.canRotate = false;
            }
        }
        root.SetRotation(p.fromRotation);

        if (!CanRotate(p, p.rotatePercent, passengers)) p.canRotate = false;
    }

    // The riders of one plate turn together or bounce together.
    float m = 1.0f;
    bool anyBlocked = false;
    for (const Passenger& p : passengers) {
        if (!p.GO) continue;
        if (p.rotatePercent < m) m = p.rotatePercent;
        if (!p.canRotate) anyBlocked = true;
    }
    if (!anyBlocked) return;
    for (Passenger& p : passengers) {
        p.rotatePercent = m;
        p.canRotate = false;
    }
}

bool SwitchRotator::CanRotate(Passenger& passenger, float& rotatePercent, const std::vector<Passenger>& riders) {
    GameObject* rootObject = passenger.GO.get();
    if (!rootObject) {
        rotatePercent = 1.0f;
        return true;
    }
    const WaterController* water = passenger.water.get();
    auto blocking = [&](const engine::Collider* c) {
        const GameObject& k = c->gameObject();
        if (k.CompareTag(Tag::Player) || k.CompareTag(Tag::WallPlayer) || k.CompareTag(Tag::SwitchRotator)) return false;
        const GameObject* parent = ParentOf(k);
        // Every board collider but the player's has a parent; a loose one is
        // taken as solid.
        if (!parent) return true;
        return parent != rootObject && !LinkedTo(water, parent) && !Rides(riders, parent);
    };
    auto blockedAt = [&](Vec3 at) {
        for (engine::Collider* c : CellProbe(at))
            if (blocking(c)) return true;
        return false;
    };

    const Vec3 r = rootObject->transform().position();
    for (Transform* child : rootObject->transform().children()) {
        if (!child->gameObject().CompareTag(Tag::Tile)) continue;
        const Vec3 c = child->position();
        const int dy = engine::Mathf::RoundToInt(engine::Mathf::Abs(c.y - r.y));
        const int dx = engine::Mathf::RoundToInt(engine::Mathf::Abs(c.x - r.x));
        // The cells a tile sweeps on its clockwise quarter: first along one
        // side of the square it turns in, then along the next.
        Vec3 first, second;
        int a = 0, b = 0;
        if (c.x <= r.x + kOnLine && c.y < r.y - kOnLine) {
            first = Vec3::left(); second = Vec3::up(); a = dy; b = dx;
        } else if (c.x < r.x - kOnLine && c.y >= r.y - kOnLine) {
            first = Vec3::up(); second = Vec3::right(); a = dx; b = dy;
        } else if (c.x >= r.x - kOnLine && c.y > r.y + kOnLine) {
            first = Vec3::right(); second = Vec3::down(); a = dy; b = dx;
        } else if (c.x > r.x + kOnLine && c.y <= r.y + kOnLine) {
            first = Vec3::down(); second = Vec3::left(); a = dx; b = dy;
        }

        Vec3 p = c;
        for (int i = 0; i <= a; ++i) {
            if (i != a && b <= i) p += first;
            if (blockedAt(p)) {
                rotatePercent = Measure(a + i);
                return false;
            }
            p += second;
        }
        for (int j = 0; j < b; ++j) {
            if (blockedAt(p)) {
                rotatePercent = Measure(b + j);
                return false;
            }
            p += second;
        }
    }
    rotatePercent = 1.0f;
    return true;
}
