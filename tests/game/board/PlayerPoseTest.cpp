// The figure's pose read from the animator's parameters.
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/board/PlayerPose.h"

using engine::Quat;
using engine::Vec3;
using P = PlayerPose::Parameters;

namespace {

void ExpectNear(Vec3 a, Vec3 b) { EXPECT_LT(Vec3::Distance(a, b), 0.05f) << a.x << "," << a.y << "," << a.z; }

TEST(PlayerPoseTest, FacesUpDownOrSideways) {
    ExpectNear(PlayerPose::PoseFor(P{.down = true}, 0).facing * Vec3::right(), Vec3::down());
    ExpectNear(PlayerPose::PoseFor(P{.up = true}, 0).facing * Vec3::right(), Vec3::up());
    ExpectNear(PlayerPose::PoseFor(P{}, 0).facing * Vec3::right(), Vec3::right());
}

TEST(PlayerPoseTest, WalkingPushingAndCantWalk) {
    // Mid-stride the leading foot is ahead and the other behind; standing, both rest.
    const float mid = 0.5f / PlayerPose::kStepsPerSecond;
    const auto right = PlayerPose::PoseFor(P{.moving = true, .rightfoot = true}, mid);
    EXPECT_GT(right.rightFootOffset.x, 0.2f);
    EXPECT_LT(right.leftFootOffset.x, -0.2f);
    const auto left = PlayerPose::PoseFor(P{.moving = true}, mid);
    EXPECT_GT(left.leftFootOffset.x, 0.2f);
    ExpectNear(PlayerPose::PoseFor(P{}, mid).leftFootOffset, Vec3::zero());
    // Pushing: both arms reach forwards and the body leans in.
    const auto push = PlayerPose::PoseFor(P{.moving = true, .pushing = true}, mid);
    EXPECT_GT((push.leftArm * Vec3::forward()).x, 0.9f);
    EXPECT_GT((push.rightArm * Vec3::forward()).x, 0.9f);
    EXPECT_GT((push.lean * Vec3::back()).x, 0.1f);
    // No way: arms out to the sides and a head that turns back and forth.
    const float quarter = 0.25f / PlayerPose::kShakesPerSecond;
    const auto shrug = PlayerPose::PoseFor(P{.cantwalk = true}, quarter);
    EXPECT_GT((shrug.leftArm * Vec3::forward()).y, 0.5f);
    EXPECT_LT((shrug.rightArm * Vec3::forward()).y, -0.5f);
    const Vec3 one = shrug.head * Vec3::right();
    const Vec3 other = PlayerPose::PoseFor(P{.cantwalk = true}, 3 * quarter).head * Vec3::right();
    EXPECT_GT(one.y, 0.3f);
    EXPECT_LT(other.y, -0.3f);
}

TEST(PlayerPoseTest, TheComponentPosesTheFigureFromItsAnimator) {
    engine::World::Reset();
    engine::GameObject* player = engine::GameObject::Create("Player");
    auto* animator = player->AddComponent<engine::Animator>();
    engine::GameObject* graphics = engine::GameObject::Create("Graphics", &player->transform());
    engine::GameObject* figure = engine::GameObject::Create("Figure", &graphics->transform());
    engine::GameObject* foot = engine::GameObject::Create("RightFoot", &figure->transform());
    foot->transform().SetLocalPosition(Vec3(0, -0.2f, 1));
    auto* pose = graphics->AddComponent<PlayerPose>();
    pose->figure = figure;
    pose->rightFoot = foot;
    animator->SetBool("down", true);
    engine::World::Current().Frame(1.0f / 60.0f);
    ExpectNear(figure->transform().rotation() * Vec3::right(), Vec3::down());
    ExpectNear(foot->transform().localPosition(), Vec3(0, -0.2f, 1));
    animator->SetBool("moving", true);
    animator->SetBool("rightfoot", true);
    for (int i = 0; i < 6; ++i) engine::World::Current().Frame(1.0f / 60.0f);
    EXPECT_GT(foot->transform().localPosition().x, 0.1f);
    // Stopping brings the foot back under the figure.
    animator->SetBool("moving", false);
    engine::World::Current().Frame(1.0f / 60.0f);
    ExpectNear(foot->transform().localPosition(), Vec3(0, -0.2f, 1));
    engine::World::Reset();
}

}  // namespace
