#pragma once
// Poses the player's figure from its animator's parameters each frame:
// facing ("up", "down", else sideways, mirrored by the graphics' scale),
// walking ("moving", with "rightfoot" choosing the leading foot), pushing
// (arms out, leaning in) and "cantwalk" (a head shake and a shrug). It only
// moves and turns the figure's parts; the rules never read them.
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
}

class PlayerPose : public engine::Component {
public:
    // The player's animator; found on the parents on the first frame when unset.
    engine::Ref<engine::Animator> animator;
    // The part that turns to face (its +x is the figure's front, -z its up),
    // and the parts that move on it.
    engine::Ref<engine::GameObject> figure;
    engine::Ref<engine::GameObject> body;
    engine::Ref<engine::GameObject> head;
    engine::Ref<engine::GameObject> leftFoot;   // on the figure's +y side
    engine::Ref<engine::GameObject> rightFoot;  // on its -y side
    engine::Ref<engine::GameObject> leftArm;    // shoulder pivots: the arm hangs along +z
    engine::Ref<engine::GameObject> rightArm;

    static constexpr float kStepsPerSecond = 5.0f;
    static constexpr float kShakesPerSecond = 4.0f;

    struct Parameters {
        bool up = false, down = false, moving = false, pushing = false, rightfoot = false, cantwalk = false;
    };
    struct Pose {
        engine::Quat facing;          // the figure's turn about the board's normal
        engine::Vec3 bodyOffset;      // the bob of a step
        engine::Quat lean;            // the body's tilt into a push
        engine::Vec3 leftFootOffset;  // from its resting place; +x is ahead
        engine::Vec3 rightFootOffset;
        engine::Quat leftArm;  // from hanging straight down
        engine::Quat rightArm;
        engine::Quat head;     // the shake
    };
    // The pose for the parameters at `time` seconds of the animation clock.
    static Pose PoseFor(const Parameters& p, float time);

    void Start() override;
    void Update() override;

private:
    struct Rest {
        engine::Vec3 body, head, leftFoot, rightFoot, leftArm, rightArm;
    };
    void RememberRest();
    Rest rest_;
    bool rested_ = false;
    float clock_ = 0;
};
