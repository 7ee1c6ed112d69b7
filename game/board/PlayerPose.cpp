#include "game/board/PlayerPose.h"

#include <cmath>

#include "engine/render/Animator.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kTwoPi = 6.28318530718f;

Vec3 LocalOf(const engine::Ref<engine::GameObject>& part) {
    const engine::GameObject* go = part.get();
    return go ? go->transform().localPosition() : Vec3::zero();
}

void Place(const engine::Ref<engine::GameObject>& part, Vec3 position, Quat rotation) {
    if (engine::GameObject* go = part.get()) {
        go->transform().SetLocalPosition(position);
        go->transform().SetLocalRotation(rotation);
    }
}

}  // namespace

PlayerPose::Pose PlayerPose::PoseFor(const Parameters& p, float time) {
    Pose pose;
    // The figure's front is its +x: sideways as it is (the graphics' mirror
    // turns it left), a quarter turn for up the board or down it.
    pose.facing = Quat::Euler(0, 0, p.up ? 90.0f : p.down ? -90.0f : 0.0f);
    pose.lean = Quat::identity();
    pose.leftArm = pose.rightArm = pose.head = Quat::identity();

    if (p.moving) {
        // Half a stride per step: the leading foot swings ahead and back.
        const float swing = std::sin(time * kStepsPerSecond * kTwoPi * 0.5f);
        const float lift = std::fabs(swing);
        const float lead = p.rightfoot ? -1.0f : 1.0f;  // +1: the left foot leads
        pose.leftFootOffset = Vec3(0.28f * lift * lead, 0, -0.12f * lift * (lead > 0 ? 1.0f : 0.0f));
        pose.rightFootOffset = Vec3(-0.28f * lift * lead, 0, -0.12f * lift * (lead < 0 ? 1.0f : 0.0f));
        pose.bodyOffset = Vec3(0, 0, -0.07f * lift);
        // Arms swing against the feet.
        pose.leftArm = Quat::Euler(0, -25.0f * lift * lead, 0);
        pose.rightArm = Quat::Euler(0, 25.0f * lift * lead, 0);
    }
    if (p.pushing) {
        // Leaning into the piece with both arms straight out in front.
        pose.lean = Quat::Euler(0, -14.0f, 0);
        pose.leftArm = pose.rightArm = Quat::Euler(0, 80.0f, 0);
    }
    if (p.cantwalk) {
        // No way there: shake the head, arms out in a shrug.
        pose.head = Quat::Euler(0, 0, 28.0f * std::sin(time * kShakesPerSecond * kTwoPi));
        pose.leftArm = Quat::Euler(-55.0f, 0, 0);
        pose.rightArm = Quat::Euler(55.0f, 0, 0);
    }
    return pose;
}

void PlayerPose::RememberRest() {
    rest_ = {LocalOf(body), LocalOf(head), LocalOf(leftFoot), LocalOf(rightFoot), LocalOf(leftArm), LocalOf(rightArm)};
    rested_ = true;
}

void PlayerPose::Start() {
    if (!animator)
        for (engine::Transform* t = &transform(); t && !animator; t = t->parent())
            animator = t->gameObject().GetComponent<engine::Animator>();
    RememberRest();
}

void PlayerPose::Update() {
    const engine::Animator* anim = animator.get();
    if (!anim) return;
    if (!rested_) RememberRest();
    Parameters p;
    p.up = anim->GetBool("up");
    p.down = anim->GetBool("down");
    p.moving = anim->GetBool("moving");
    p.pushing = anim->GetBool("pushing");
    p.rightfoot = anim->GetBool("rightfoot");
    p.cantwalk = anim->GetBool("cantwalk");
    // The clock runs only while something moves, so every walk starts mid-stride alike.
    if (p.moving || p.cantwalk)
        clock_ += engine::Time::deltaTime() * anim->speed;
    else
        clock_ = 0;
    const Pose pose = PoseFor(p, clock_);

    if (engine::GameObject* f = figure.get()) f->transform().SetLocalRotation(pose.facing);
    Place(body, rest_.body + pose.bodyOffset, pose.lean);
    Place(head, rest_.head + pose.bodyOffset, pose.head);
    Place(leftFoot, rest_.leftFoot + pose.leftFootOffset, Quat::identity());
    Place(rightFoot, rest_.rightFoot + pose.rightFootOffset, Quat::identity());
    Place(leftArm, rest_.leftArm + pose.bodyOffset, pose.leftArm);
    Place(rightArm, rest_.rightArm + pose.bodyOffset, pose.rightArm);
}
