#pragma once
// Water of one pipe piece (movable, start or end pipe). Water is not
// simulated: after every change the level clears every piece and traces again
// from the start pipes through openings that face each other across a cell
// border. An opening is shown while water pours out of it unmatched.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Sokoban {
class GameHud;
}

class WaterController : public engine::Component {
public:
    engine::Ref<engine::Transform> _transform;
    // The "Opening" grandchildren, in hierarchy order.
    std::vector<engine::Ref<engine::GameObject>> openings;
    bool isStart = false;
    bool isEnd = false;
    bool isFlowing = false;
    bool isMagnetic = false;
    // Roots of the magnetic pieces this one clings to, in discovery order.
    std::vector<engine::Ref<engine::GameObject>> magnetLinks;
    // Magnetic pieces joined to one of this piece's own openings, with the
    // cell where the joint was found; the first joint found for a piece wins.
    std::vector<std::pair<engine::Ref<WaterController>, engine::Vec3>> magnetsTouching;
    engine::Ref<Sokoban::GameHud> gameHud;

    void Awake() override;
    void Start() override;

    // Lets water out of every opening (start pipes).
    void StartWater();
    // Lets water out of one opening into the matching neighbour, if any.
    void Flow(engine::GameObject* opening);
    // Water came in through the side opposite `sourceDir`.
    void WaterOn(std::string_view sourceDir);
    void WaterOff();

    // Side label of an opening, from its marker child's world position.
    static std::string DonorOpening(const engine::GameObject& opening);
    // The label of the side facing `sourceOpening`.
    static std::string RecipientOpening(std::string_view sourceOpening);
    // The neighbouring cell on that side (the position itself for no side).
    static engine::Vec3 OneOver(engine::Vec3 position, std::string_view sourceOpening);

    void SetPipeColor(engine::Color newColor);

    // Magnetic links: clear both collections, then rebuild them from the
    // joints of this piece's openings (always clear every affected piece first).
    void MagnetClear();
    void MagnetCheck();
    // Extends magnetLinks from the openings of a piece already linked.
    void MagnetScan(WaterController* sourceWater);

private:
    bool Linked(const engine::GameObject* root) const;
    // Calls f(k's parent water, the cell) for every magnetic piece whose
    // opening faces one of `from`'s openings across a cell border.
    template <class F>
    static void ForEachMagneticJoint(const WaterController& from, F&& f);
};
