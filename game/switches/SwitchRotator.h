#pragma once
// A floor switch plate. Plates of one group are children of one parent; when
// the player walks onto one, every other plate of the group lifts the pieces
// standing on it a cell up, turns them a quarter turn clockwise about its
// centre (or lets them start and swing back when something is in the way)
// and sets itself down again. The raised pieces come down in the player's
// step, which waits for the turn, so a turn is part of that step's history.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "game/switches/Passenger.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

namespace Sokoban {
class GameHud;
class PlayerController;
}  // namespace Sokoban

class WaterController;

class SwitchRotator : public engine::Component {
public:
    using Passenger = ::Passenger;

    // The released and the pressed plate.
    std::shared_ptr<engine::Sprite> switchUp;
    std::shared_ptr<engine::Sprite> switchDown;
    // The plate's own renderer when not set.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    // The other plates of the group, in child order; filled on the first frame.
    std::vector<engine::Ref<SwitchRotator>> partners;
    engine::Ref<Sokoban::GameHud> gameHud;
    bool isRotating = false;
    // The level's piece source; sounds the metal hit of a blocked turn.
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> hitMetalSound;
    // Riders of this plate in its latest turn.
    std::vector<Passenger> passengers;

    // Cached player, looked up again once it is gone.
    static thread_local engine::Ref<Sokoban::PlayerController> player;
    // Roots of every piece claimed by any plate in the current activation.
    static thread_local std::vector<engine::Ref<engine::GameObject>> passengerGOs;

    // Grouping.
    void Start() override;
    // The player stepping on: every partner turns.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // This plate's turn; the stepped-on plate runs it on its own object.
    engine::Sequence Rotate();

    // The pieces standing on the plate, and whatever rides with them.
    void GatherPassengers();
    // Adds a piece and everything magnetically linked to it or resting on it
    // (but never fixed start or end pipes); `water` may be empty.
    void AddPassengers(engine::GameObject* pipe, WaterController* water);
    // Decides for every rider whether it can turn; blocked riders of one
    // plate all bounce together with the smallest measure.
    void DecideRotations();
    // Whether the rider's quarter turn sweeps nothing that blocks it; always
    // writes the measure of how far it gets into `rotatePercent`.
    bool CanRotate(Passenger& passenger, float& rotatePercent, const std::vector<Passenger>& passengers);

private:
    // Rotate's steps.
    void SetAnimating(bool on);
    engine::Transform* RiderRoot(std::size_t i) const;
    void PutRidersOnTurningLine(engine::Vec3 centre);
    void TurnRiders(float t, bool& hitPlayed);
    void RelinkMagnets();
    void GiveRidersTheirRoots();
    void WalkOutIfSolved();

    void Show(const std::shared_ptr<engine::Sprite>& sprite);
    bool IsPassenger(const engine::GameObject* go) const;
    static bool Claimed(const engine::GameObject* go);
};
