/*
 * Exercises the engine's rendering side through its public calls: cameras, renderers, materials,
 * meshes, particles and animator parameters. Tests build objects with the fixture's helpers,
 * change a transform or field, and ask again straight away; those that need a render step or
 * passing time drive the world with Frame or Advance. Expected positions are worked out from field
 * of view, depth and aspect ratio, so a change to the default screen shape shifts them. The world
 * is shared static state, which is why objects from one test must be gone before the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The current world is reset on both sides of each test. An object left over would change later
// answers, for instance as an extra camera that Camera::main could pick.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
    World& world() { return World::Current(); }

    // The tag decides whether Camera::main prefers this camera, so a test that wants a second
    // camera beside the main one passes "Untagged". Angles are in degrees. The component belongs
    // to its game object, so the pointer must not be kept across World::Reset.
    Camera* MakeCamera(Vec3 position, Vec3 euler = {}, const char* tag = "MainCamera") {
        auto* go = world().CreateGameObject("Main Camera");
        go->tag = tag;
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    // The size goes into the mesh and not into the transform. The scale stays at one, so a test
    // can tell a change of mesh from a change of scale in the bounds.
    MeshRenderer* MakeBox(Vec3 position, Vec3 size = Vec3::one()) {
        auto* go = world().CreateGameObject("box");
        go->transform().SetPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Box(size);
        return r;
    }
};

TEST_F(RenderTest, ScreenPointsAndRaysAgree) {
    // One landscape and one portrait screen, so that swapping width and height in the aspect ratio
    // would show. The world is reset inside the loop because each pass makes its own main camera.
    for (Vec2 screen : {Vec2(1280, 720), Vec2(720, 1600)}) {
        World::Reset();
        Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        Camera* cam = MakeCamera({1, 2, -10}, {10, 30, 0});
        cam->fieldOfView = 50;
        Vec3 forward = cam->transform().forward();

        Ray centre = cam->ScreenPointToRay(screen * 0.5f);
        EXPECT_EQ(centre.direction, forward);
        // A ray starts on the near plane and not at the camera's position, so distances along it
        // count from there.
        EXPECT_EQ(centre.origin, cam->transform().position() + forward * cam->nearClipPlane);

        // The top edge is half the vertical field of view away from the axis.
        Ray top = cam->ScreenPointToRay(Vec2(screen.x * 0.5f, screen.y));
        EXPECT_NEAR(Vec3::Angle(top.direction, forward), 25.0f, 1e-3);

        for (Vec3 p : {Vec3(0, 0, 0), Vec3(3, -1, 2), Vec3(-4, 5, 20)}) {
            // The screen point's z carries the depth, positive in front of the camera, and that is
            // what lets ScreenToWorldPoint undo the projection. A ray is given x and y alone, so
            // it can only be checked for passing through the point.
            Vec3 s = cam->WorldToScreenPoint(p);
            EXPECT_GT(s.z, 0);
            EXPECT_EQ(cam->ScreenToWorldPoint(s), p);
            Ray ray = cam->ScreenPointToRay(Vec2(s));
            Vec3 toPoint = (p - ray.origin).normalized();
            EXPECT_NEAR(Vec3::Angle(ray.direction, toPoint), 0.0f, 0.02f);
        }
    }
}

// The renderer draws with Projection; taps are mapped with WorldToScreenPoint.
// Both must put a point on the same pixel, out-of-range fields of view too.
TEST_F(RenderTest, TheDrawnProjectionPutsPointsWhereScreenPointsSayTheyAre) {
    Screen::SetSize(720, 1600);
    Camera* cam = MakeCamera({0, 0, -10});
    // At 0 the tangent of the half angle is zero, and at 250 the half angle is 125 degrees, whose
    // tangent is negative and would flip the picture. Both paths have to handle such values in the
    // same way.
    for (float fov : {50.0f, 0.0f, 250.0f}) {
        cam->fieldOfView = fov;
        float m[16];
        cam->Projection(cam->aspect(), m);
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(0.003f, -0.001f, 2), Vec3(-4, 5, 20)}) {
            Vec3 local = p - cam->transform().position();  // the camera is not turned
            // The matrix is stored by columns: m[12] to m[15] are the last column, and w comes
            // from the bottom row, m[3], m[7], m[11] and m[15]. Dividing by w turns x and y into
            // device coordinates, -1 to 1 across the screen.
            float w = m[3] * local.x + m[7] * local.y + m[11] * local.z + m[15];
            float x = (m[0] * local.x + m[4] * local.y + m[8] * local.z + m[12]) / w;
            float y = (m[1] * local.x + m[5] * local.y + m[9] * local.z + m[13]) / w;
            Vec3 s = cam->WorldToScreenPoint(p);
            // Device coordinates become pixels by (x + 1) / 2 times the screen size: x = 0 is
            // pixel 360 of 720, and y = 1 is the top edge at 1600.
            EXPECT_NEAR((x + 1) * 0.5f * 720, s.x, 0.05f) << fov;
            EXPECT_NEAR((y + 1) * 0.5f * 1600, s.y, 0.05f) << fov;
        }
    }
}

TEST_F(RenderTest, RayThroughATappedCellMeetsTheBoardPlaneThere) {
    Camera* cam = MakeCamera({0, 0, -12});
    Vec3 cell(2, -3, 0);
    Vec3 s = cam->WorldToScreenPoint(cell);
    Ray ray = cam->ScreenPointToRay(Vec2(s));
    // Solves origin.z + t * direction.z = 0, the crossing with the plane z = 0. The camera looks
    // along +z from z = -12, so direction.z is not zero and t is positive.
    float t = -ray.origin.z / ray.direction.z;
    Vec3 hit = ray.GetPoint(t);
    EXPECT_NEAR(hit.x, 2, 1e-3);
    EXPECT_NEAR(hit.y, -3, 1e-3);
}

TEST_F(RenderTest, MainCameraIsTheTaggedOneElseTheFirst) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = MakeCamera({}, {}, "Untagged");
    EXPECT_EQ(Camera::main(), plain);
    Camera* tagged = MakeCamera({}, {}, "MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    // Switching off the game object and disabling the component both take a camera out of the
    // choice, whatever its tag. With both cameras out the answer is null, not the last one found.
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), plain);
    plain->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->gameObject().SetActive(true);
    // The tagged camera has just been switched on again, so it would be the main one if it still
    // existed. The plain one is still disabled, which leaves none after the frame.
    GameObject::Destroy(&tagged->gameObject());
    world().Frame(kDt);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderTest, VisibleOnScreenIsAFrustumTestAgainstTheMainCamera) {
    MeshRenderer* front = MakeBox({0, 0, 5});
    EXPECT_FALSE(front->isVisible());  // no camera yet
    Camera* cam = MakeCamera({0, 0, -5});
    cam->fieldOfView = 60;
    MeshRenderer* behind = MakeBox({0, 0, -8});
    // At z = 0 the depth is 5, so half the visible width is 5 * tan(30) * 16 / 9 = 5.13. The box
    // at x = 30 begins at 29.5 and is out; the corner box spans 4 to 8 and counts as visible
    // although its centre at 6 lies outside.
    MeshRenderer* aside = MakeBox({30, 0, 0});          // beyond the right edge at this depth
    MeshRenderer* corner = MakeBox({6, 0, 0}, {4, 1, 1});  // straddles the right edge (x = 5.13)
    // Straight ahead on the camera's axis, so only the far plane can cut it off.
    MeshRenderer* far = MakeBox({0, 0, 2000});
    EXPECT_TRUE(front->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(aside->isVisible());
    EXPECT_TRUE(corner->isVisible());
    EXPECT_FALSE(far->isVisible());

    // Turning the camera round brings the one behind into view.
    cam->transform().SetEulerAngles({0, 180, 0});
    EXPECT_TRUE(behind->isVisible());
    EXPECT_FALSE(front->isVisible());
    cam->transform().SetEulerAngles({0, 0, 0});

    // The enabled flag is restored before the object is made inactive, so each of the two switches
    // is seen to hide the renderer by itself.
    front->SetEnabled(false);
    EXPECT_FALSE(front->isVisible());
    front->SetEnabled(true);
    front->gameObject().SetActive(false);
    EXPECT_FALSE(front->isVisible());

    // A sprite's picture rectangle counts, not its origin.
    auto* sprite = world().CreateGameObject("figure")->AddComponent<SpriteRenderer>();
    // The picture is 2 units wide around its origin: at x = 11 it spans 10 to 12 and crosses the
    // edge, at x = 12 it spans 11 to 13 and misses it.
    sprite->sprite = Sprite::Create("figure", "", {2, 2});
    sprite->transform().SetPosition({11, 0, 5});  // origin beyond the edge (x = 10.26), picture across it
    EXPECT_TRUE(sprite->isVisible());
    sprite->transform().SetPosition({12, 0, 5});
    EXPECT_FALSE(sprite->isVisible());
}

// The world box and the cull are kept between frames; each change that can
// move the box or the view must be seen at once, however it comes.
TEST_F(RenderTest, KeptBoundsAndCullsFollowEveryChangeThatMovesTheBoxOrTheView) {
    Camera* cam = MakeCamera({0, 0, -5});
    Transform& parent = world().CreateGameObject("parent")->transform();
    parent.SetPosition({0, 0, 5});
    MeshRenderer* box = MakeBox({0, 0, 5});
    // Without a second argument SetParent keeps the world position. The box stays at (0, 0, 5)
    // with a local position of zero, so moving the parent to x = 30 puts the box exactly there.
    box->transform().SetParent(&parent);
    // Reads bounds and visibility with no frame in between, so a kept value that missed a change
    // fails at the step named by the last argument.
    auto expectBox = [&](Vec3 center, Vec3 size, bool visible, const char* after) {
        EXPECT_EQ(box->bounds().center, center) << after;
        EXPECT_EQ(box->bounds().size(), size) << after;
        EXPECT_EQ(box->isVisible(), visible) << after;
    };
    expectBox({0, 0, 5}, {1, 1, 1}, true, "nothing");

    parent.SetPosition({30, 0, 5});
    expectBox({30, 0, 5}, {1, 1, 1}, false, "the parent moved out of view");
    parent.SetPosition({0, 0, 5});
    box->transform().SetLocalPosition({30, 0, 0});
    expectBox({30, 0, 5}, {1, 1, 1}, false, "the object moved out of view");
    box->transform().SetLocalPosition({0, 0, 0});
    parent.SetLocalScale({4, 2, 1});
    expectBox({0, 0, 5}, {4, 2, 1}, true, "the parent grew");

    Transform& aside = world().CreateGameObject("aside")->transform();
    aside.SetPosition({30, 0, 5});
    // Passing false keeps the local values instead. Local position zero lands the box on its new
    // parent at x = 30, and the old parent's scale of (4, 2, 1) no longer applies.
    box->transform().SetParent(&aside, false);
    expectBox({30, 0, 5}, {1, 1, 1}, false, "moved under a parent out of view");
    Transform& grandparent = world().CreateGameObject("grandparent")->transform();
    aside.SetParent(&grandparent, false);
    // Neither the box nor its direct parent changes its local values here; the move has to reach
    // the box from two levels up, 30 - 30 = 0.
    grandparent.SetPosition({-30, 0, 0});
    expectBox({0, 0, 5}, {1, 1, 1}, true, "a grandparent brought it back");

    box->mesh = Mesh::Box({2, 2, 2});
    expectBox({0, 0, 5}, {2, 2, 2}, true, "another mesh");
    // The same mesh object is edited in place, so comparing mesh pointers would not reveal it.
    // RecalculateBounds is the call that makes the new vertices count.
    for (Vec3& v : box->mesh->vertices) v = v + Vec3(30, 0, 0);
    box->mesh->RecalculateBounds();
    expectBox({30, 0, 5}, {2, 2, 2}, false, "the mesh's vertices moved");

    // Just beyond the right edge (x = 10.26 at this depth): the view decides.
    for (Vec3& v : box->mesh->vertices) v = v - Vec3(17, 0, 0);
    box->mesh->RecalculateBounds();
    expectBox({13, 0, 5}, {2, 2, 2}, false, "the mesh's vertices moved back");
    // The box spans x = 12 to 14. A field of view of 90 gives a half width of 10 * 16 / 9 = 17.8,
    // doubling the screen width gives 20.5, and moving the camera by 5 shifts the edge to 15.26,
    // so each change alone brings the box in. Its nearest face is 9 units deep, so a far plane at
    // 5 hides it.
    cam->fieldOfView = 90;
    EXPECT_TRUE(box->isVisible()) << "a wider field of view";
    cam->fieldOfView = 60;
    EXPECT_FALSE(box->isVisible()) << "the field of view back";
    Screen::SetSize(Screen::width() * 2, Screen::height());
    EXPECT_TRUE(box->isVisible()) << "a wider screen";
    Screen::SetSize(Screen::width() / 2, Screen::height());
    EXPECT_FALSE(box->isVisible()) << "the screen back";
    cam->transform().SetPosition({5, 0, -5});
    EXPECT_TRUE(box->isVisible()) << "the camera moved";
    cam->farClipPlane = 5;
    EXPECT_FALSE(box->isVisible()) << "the far plane nearer";

    // A second camera's answers are its own.
    cam->farClipPlane = 1000;
    Camera* other = MakeCamera({100, 0, -5}, {}, "Untagged");
    // The first camera is asked again after the second, so an answer kept for one must not be
    // handed out for the other.
    EXPECT_TRUE(box->InViewOf(*cam));
    EXPECT_FALSE(box->InViewOf(*other));
    EXPECT_TRUE(box->InViewOf(*cam));
}

TEST_F(RenderTest, EachRendererTintsItsOwnCopyOfTheMaterial) {
    auto pipe = Material::Create(ShaderKind::Standard, "Pipe");
    pipe->SetColor("_Color", Color::green());
    MeshRenderer* a = MakeBox({});
    MeshRenderer* b = MakeBox({});
    a->SetSharedMaterial(pipe);
    b->SetSharedMaterial(pipe);

    // material() gives the renderer its own copy on first use and returns that copy from then on,
    // while sharedMaterial() reads what is assigned without copying. Red therefore stays on one
    // box, and the shared material and the other box remain green.
    auto own = a->material();
    own->SetColor("_Color", Color::red());
    EXPECT_EQ(a->material(), own);  // the same copy every time
    EXPECT_EQ(a->material()->GetColor("_Color"), Color::red());
    EXPECT_EQ(pipe->color(), Color::green());
    EXPECT_EQ(b->sharedMaterial(), pipe);
    EXPECT_EQ(b->material()->color(), Color::green());
    EXPECT_NE(b->material(), pipe);

    // A clone starts on the original's copy and makes its own on first use.
    GameObject* clone = world().Instantiate(a->gameObject());
    auto* c = clone->GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial(), own);
    c->material()->SetColor(Color::blue());
    EXPECT_EQ(own->color(), Color::red());

    // Assigning a material shares it until a copy is asked for.
    auto magnet = Material::Create(ShaderKind::Standard, "Magnet");
    a->SetMaterial(magnet);
    EXPECT_EQ(a->sharedMaterial(), magnet);
    a->material()->SetColor(Color::black());
    EXPECT_EQ(magnet->color(), Color::white());

    auto water = Material::Create(ShaderKind::Water);
    EXPECT_TRUE(water->HasProperty("_ReflectionColor"));
    EXPECT_TRUE(water->HasProperty("_BaseColor"));
    EXPECT_FALSE(water->HasProperty("_Color"));
    // Which properties exist depends on the shader. Reading a colour the water shader lacks gives
    // the clear colour instead of failing.
    EXPECT_EQ(water->GetColor("_Color"), Color::clear());
    auto* sprite = world().CreateGameObject("s")->AddComponent<SpriteRenderer>();
    // A new sprite renderer has nothing assigned, yet material() still returns a material with the
    // sprite shader, made on demand.
    EXPECT_EQ(sprite->sharedMaterial(), nullptr);
    EXPECT_EQ(sprite->material()->shader(), ShaderKind::Sprite);
}

TEST_F(RenderTest, MeshBuildersMakeWellFormedShapes) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vec3 size;
    };
    // Sizes are full extents around the origin. A cylinder of radius 0.5 and height 2 measures (1,
    // 2, 1) with its axis along y, and a tube is measured by its outer radius 0.5, not the inner
    // 0.3.
    const Case cases[] = {
        {"box", Mesh::Box({1, 2, 3}), {1, 2, 3}},
        {"quad", Mesh::Quad({2, 4}), {2, 4, 0}},
        {"cylinder", Mesh::Cylinder(0.5f, 2, 32), {1, 2, 1}},
        {"tube", Mesh::Tube(0.5f, 0.3f, 1, 32), {1, 1, 1}},
    };
    for (const Case& c : cases) {
        const Mesh& m = *c.mesh;
        EXPECT_EQ(m.bounds().center, Vec3::zero()) << c.name;
        EXPECT_EQ(m.bounds().size(), c.size) << c.name;
        EXPECT_EQ(m.normals.size(), m.vertices.size()) << c.name;
        EXPECT_EQ(m.uv.size(), m.vertices.size()) << c.name;
        // Three indices make a triangle, and each must name an existing vertex. ASSERT ends the
        // test at the first breach instead of reporting one failure per index.
        ASSERT_EQ(m.triangles.size() % 3, 0u) << c.name;
        for (uint32_t i : m.triangles) ASSERT_LT(i, m.vertices.size()) << c.name;
        for (Vec3 n : m.normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4) << c.name;
    }
}

TEST_F(RenderTest, TheDeviceGetsTheFrameAtTheRenderStep) {
    auto device = std::make_unique<NullRenderDevice>();
    // The render system takes ownership of the device, so a plain pointer is taken first to read
    // the counters. It stays valid only while the system holds the device.
    NullRenderDevice* seen = device.get();
    world().Get<RenderSystem>().SetDevice(std::move(device));
    MakeCamera({0, 0, -10});
    world().CreateGameObject("sun")->AddComponent<Light>()->color = Color::yellow();
    MakeBox({});
    MakeBox({})->SetEnabled(false);
    MakeBox({})->gameObject().SetActive(false);
    world().Frame(kDt);
    EXPECT_EQ(seen->frames, 1);
    EXPECT_EQ(seen->lastCameras, 1u);
    EXPECT_EQ(seen->lastLights, 1u);
    EXPECT_EQ(seen->lastRenderers, 1u);
}

TEST_F(RenderTest, ParticlesEmitAgeAndStopWithoutTouchingTheGameRandomNumbers) {
    Random::InitState(7);
    // Draws the first value that seed 7 gives, then seeds again. The last check draws once more
    // and must get the same value, which fails if the particles took even one number from the
    // game's sequence.
    float expected = Random::value();
    Random::InitState(7);

    auto* go = world().CreateGameObject("burst");
    // The object is inactive while the fields are set, because playing starts on awake and would
    // otherwise begin with the default burst and rate.
    go->SetActive(false);
    auto* fx = go->AddComponent<ParticleSystem>();
    fx->loop = false;
    fx->duration = 0.5f;
    fx->emissionRate = 20;
    fx->burstCount = 5;
    fx->startLifetime = 0.25f;
    EXPECT_FALSE(fx->isPlaying());
    go->SetActive(true);  // plays on awake
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->particleCount(), 5);

    world().Advance(0.2);
    EXPECT_EQ(fx->particleCount(), 9);  // 5 + 20/s * 0.2 s
    for (auto& p : fx->particles()) EXPECT_GE(p.position.y, 0);  // they fly up
    EXPECT_GT(fx->particles().front().position.y, 0.15f);
    world().Advance(0.1);
    EXPECT_EQ(fx->particleCount(), 5);  // the burst has died; 0.25 s of emission remain alive

    // This reaches 0.8 s. Emission ended at 0.5 s, and a particle born then lives until 0.75 s at
    // the latest.
    world().Advance(0.5);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isPlaying());  // emission ended and the last particle faded

    fx->Play();
    // Stop ends emission but leaves the particles already out to live their 0.25 s, so the system
    // stays alive until the 0.3 s below have passed.
    fx->Stop();
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_TRUE(fx->IsAlive());
    world().Advance(0.3);
    EXPECT_FALSE(fx->IsAlive());
    EXPECT_EQ(Random::value(), expected);
}

TEST_F(RenderTest, AnimatorKeepsItsParameters) {
    auto* anim = world().CreateGameObject("player")->AddComponent<Animator>();
    // An unset parameter reads as false. The read comes before HasParameter, so a read that
    // created the entry would be caught.
    EXPECT_FALSE(anim->GetBool("moving"));
    EXPECT_FALSE(anim->HasParameter("moving"));
    anim->SetBool("moving", true);
    anim->SetBool("down", true);
    anim->SetBool("moving", false);
    EXPECT_FALSE(anim->GetBool("moving"));
    EXPECT_TRUE(anim->GetBool("down"));
    anim->SetFloat("speed", 0.5f);
    anim->SetInteger("step", 3);
    EXPECT_EQ(anim->GetFloat("speed"), 0.5f);
    EXPECT_EQ(anim->GetInteger("step"), 3);
    anim->SetTrigger("die");
    // Consuming a trigger clears it, so one SetTrigger is answered with true once.
    EXPECT_TRUE(anim->ConsumeTrigger("die"));
    EXPECT_FALSE(anim->ConsumeTrigger("die"));
}

}  // namespace
