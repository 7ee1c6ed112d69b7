// The desktop front end in a real (hidden) window: what the GL renderer
// draws is read back and checked at the points the camera maps the scene to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gl/GLRenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/desktop/HiddenWindowTest.h"

using namespace engine;

namespace {

const Color kBackground(0.2f, 0.3f, 0.4f, 1);

class DesktopRenderTest : public HiddenWindowTest<320, 240> {
protected:
    void SetUp() override {
        World::Reset();
        HiddenWindowTest::SetUp();
    }

    static Camera* MakeCamera() {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform().SetPosition(Vec3(0, 0, -10));
        auto* camera = go->AddComponent<Camera>();
        camera->backgroundColor = kBackground;
        return camera;
    }

    static Light* MakeLight(Vec3 euler, Color colour) {
        GameObject* go = GameObject::Create("Light");
        go->transform().SetEulerAngles(euler);
        auto* light = go->AddComponent<Light>();
        light->color = colour;
        return light;
    }

    static MeshRenderer* MakeBox(Vec3 at, ShaderKind shader, const char* property, Color colour) {
        GameObject* go = GameObject::Create("Box");
        go->transform().SetPosition(at);
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->mesh = Mesh::Box();
        auto material = Material::Create(shader);
        material->SetColor(property, colour);
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    static GameObject* MakeCanvas(int sortingOrder) {
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return go;
    }

    static Image* MakeImage(GameObject* parent, Color colour, Rect screen) {
        GameObject* go = GameObject::Create("Image", &parent->transform());
        auto* rect = go->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0, 0);
        rect->anchoredPosition = Vec2(screen.x, screen.y);
        rect->sizeDelta = Vec2(screen.width, screen.height);
        auto* image = go->AddComponent<Image>();
        image->color = colour;
        return image;
    }

    static Text* MakeText(GameObject* parent, std::string text, Rect screen, TextAnchor alignment = TextAnchor::UpperLeft) {
        GameObject* go = GameObject::Create("Label", &parent->transform());
        auto* rect = go->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0, 0);
        rect->anchoredPosition = Vec2(screen.x, screen.y);
        rect->sizeDelta = Vec2(screen.width, screen.height);
        auto* label = go->AddComponent<Text>();
        label->text = std::move(text);
        label->fontSize = 24;
        label->alignment = alignment;
        label->color = Color::white();
        return label;
    }

    // Draws one frame and keeps its pixels.
    void Draw() {
        app->Step(1.0f / 60.0f);
        pixels = app->ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    }

    Color At(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    Color At(Vec3 screen) const { return At(static_cast<int>(screen.x), static_cast<int>(screen.y)); }

    static void ExpectColor(Color got, Color want, const std::string& where, float tolerance = 3.0f / 255.0f) {
        EXPECT_NEAR(got.r, want.r, tolerance) << where;
        EXPECT_NEAR(got.g, want.g, tolerance) << where;
        EXPECT_NEAR(got.b, want.b, tolerance) << where;
    }

    static Color Scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

    // Pixels in a screen rectangle brighter than `floor` in every channel.
    int BrightPixels(Rect r, float floor) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                Color c = At(x, y);
                if (c.r > floor && c.g > floor && c.b > floor) ++n;
            }
        return n;
    }

    std::vector<uint8_t> pixels;
};

// A light shining straight along +z meets the boxes' faces towards the camera
// head on: those faces show their full colour, and the half-transparent fade
// over everything halves every pixel.
TEST_F(DesktopRenderTest, BoxesShowTheirMaterialColoursUnderTheHalfFade) {
    Camera* camera = MakeCamera();
    MakeLight(Vec3(0, 0, 0), Color::white());
    struct Case {
        Vec3 at;
        ShaderKind shader;
        const char* property;
        Color colour;
    };
    const Case cases[] = {
        {{-2.5f, 0, 0}, ShaderKind::Standard, "_Color", Color(0.9f, 0.1f, 0.1f)},
        {{0, 0, 0}, ShaderKind::Standard, "_Color", Color(0.1f, 0.8f, 0.2f)},
        {{2.5f, 0, 0}, ShaderKind::Unlit, "_Color", Color(0.2f, 0.3f, 1.0f)},
        {{0, 2.5f, 0}, ShaderKind::Water, "_BaseColor", Color(0.0f, 0.6f, 0.7f)},
    };
    for (const Case& c : cases) {
        MeshRenderer* box = MakeBox(c.at, c.shader, c.property, c.colour);
        // No animated glints, so the water's colour is exact.
        if (c.shader == ShaderKind::Water) box->material()->SetColor("_ReflectionColor", Color::clear());
    }
    GameObject* fadeCanvas = MakeCanvas(1000);
    GameObject* fade = GameObject::Create("FadeImage", &fadeCanvas->transform());
    fade->AddComponent<RectTransform>()->Stretch();
    fade->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    Draw();

    for (const Case& c : cases) {
        Vec3 face = camera->WorldToScreenPoint(c.at + Vec3(0.2f, 0.2f, -0.5f));
        ExpectColor(At(face), Scale(c.colour, 0.5f), "box at x=" + std::to_string(c.at.x) + " y=" + std::to_string(c.at.y));
    }
    ExpectColor(At(2, 2), Scale(kBackground, 0.5f), "background, lower left");
    ExpectColor(At(kWidth - 3, kHeight - 3), Scale(kBackground, 0.5f), "background, upper right");
    EXPECT_GE(app->renderer()->lastFrameStats().meshes, 4);
}

// The light's direction shades faces (ambient alone on faces it cannot
// reach) and its colour tints everything it lights, ambient included.
TEST_F(DesktopRenderTest, LightDirectionAndColourShadeAWhiteBox) {
    struct Case {
        const char* name;
        Vec3 euler;
        Color light;
        Color front;  // the face towards the camera
    };
    const Case cases[] = {
        {"head on, white", {0, 0, 0}, Color::white(), Color(1, 1, 1)},
        {"head on, orange", {0, 0, 0}, Color(1, 0.5f, 0), Color(1, 0.5f, 0)},
        {"from behind", {0, 180, 0}, Color::white(), Color(0.4f, 0.4f, 0.4f)},
        {"from the side", {0, 90, 0}, Color(0, 1, 0), Color(0, 0.4f, 0)},
        {"60 degrees off", {60, 0, 0}, Color::white(), Color(0.7f, 0.7f, 0.7f)},
    };
    for (const Case& c : cases) {
        World::Reset();
        Camera* camera = MakeCamera();
        MakeLight(c.euler, c.light);
        MakeBox(Vec3::zero(), ShaderKind::Standard, "_Color", Color::white());
        Draw();
        ExpectColor(At(camera->WorldToScreenPoint(Vec3(0, 0, -0.5f))), c.front, c.name, 4.0f / 255.0f);
    }
}

TEST_F(DesktopRenderTest, NearerBoxesHideFartherOnesAndTransparentOnesBlend) {
    Camera* camera = MakeCamera();
    MakeLight(Vec3(0, 0, 0), Color::white());
    // Drawn first but nearer: the depth test, not the order, decides.
    MakeBox(Vec3(-2, 0, -2), ShaderKind::Unlit, "_Color", Color(1, 0, 0));
    MakeBox(Vec3(-2, 0, 0), ShaderKind::Unlit, "_Color", Color(0, 1, 0))->transform().SetLocalScale(Vec3(3, 3, 1));
    // Only the glass's near face blends over what lies behind it.
    MakeBox(Vec3(2, 0, -2), ShaderKind::Unlit, "_Color", Color(1, 1, 1, 0.5f));
    MakeBox(Vec3(2, 0, 0), ShaderKind::Unlit, "_Color", Color(0, 0, 1))->transform().SetLocalScale(Vec3(3, 3, 1));
    // A mirrored transform turns its triangles over; its near face must still show.
    MeshRenderer* mirrored = MakeBox(Vec3(0, 2.5f, -2), ShaderKind::Unlit, "_Color", Color(1, 1, 1, 0.5f));
    mirrored->transform().SetLocalScale(Vec3(-1, 1, 1));
    Draw();
    ExpectColor(At(camera->WorldToScreenPoint(Vec3(-2, 0, -2.5f))), Color(1, 0, 0), "near box in front");
    ExpectColor(At(camera->WorldToScreenPoint(Vec3(-2, 1.2f, -0.5f))), Color(0, 1, 0), "far box around it");
    ExpectColor(At(camera->WorldToScreenPoint(Vec3(2, 0, -2.5f))), Color(0.5f, 0.5f, 1), "glass over blue");
    ExpectColor(At(camera->WorldToScreenPoint(Vec3(0, 2.5f, -2.5f))),
                Color::Lerp(kBackground, Color::white(), 0.5f), "mirrored glass over the background");
}

TEST_F(DesktopRenderTest, SpritesAndParticlesDrawWhereTheCameraSeesThem) {
    Camera* camera = MakeCamera();
    GameObject* s = GameObject::Create("Sprite");
    s->transform().SetPosition(Vec3(-2, 0, 0));
    auto* sprite = s->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create("Dot", "", Vec2(1, 1));
    sprite->color = Color(1, 0, 1);

    // Configured before it wakes and plays, as scene builders do.
    World::Current().BeginBuild();
    GameObject* p = GameObject::Create("Sparks");
    p->transform().SetPosition(Vec3(2, 0, 0));
    auto* sparks = p->AddComponent<ParticleSystem>();
    sparks->startSpeed = 0;
    sparks->startSize = 1.0f;
    sparks->startLifetime = 10;
    sparks->burstCount = 5;
    sparks->startColor = Color(1, 1, 0);
    World::Current().EndBuild();
    Draw();
    ASSERT_GT(sparks->particleCount(), 0);
    ExpectColor(At(camera->WorldToScreenPoint(Vec3(-2, 0, 0))), Color(1, 0, 1), "sprite");
    // Particles are soft dots: full colour at the centre, background at the edge of their square.
    ExpectColor(At(camera->WorldToScreenPoint(Vec3(2, 0, 0))), Color(1, 1, 0), "particle centre", 8.0f / 255.0f);
    ExpectColor(At(camera->WorldToScreenPoint(Vec3(2.49f, 0.49f, 0))), kBackground, "particle corner", 8.0f / 255.0f);
}

TEST_F(DesktopRenderTest, ImagesFillFromTheLeftAndGroupsFadeThem) {
    MakeCamera()->backgroundColor = Color::black();
    GameObject* canvas = MakeCanvas(0);
    GameObject* group = GameObject::Create("Group", &canvas->transform());
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* bar = MakeImage(group, Color::white(), Rect(20, 20, 200, 40));
    bar->SetFillAmount(0.5f);
    Draw();
    ExpectColor(At(60, 40), Color(0.5f, 0.5f, 0.5f), "filled part at the group's alpha");
    ExpectColor(At(180, 40), Color::black(), "unfilled part");
    ExpectColor(At(10, 40), Color::black(), "left of the bar");
}

// All ten languages need Latin, Cyrillic and CJK glyphs; the fallback font
// brings the CJK ones.
TEST_F(DesktopRenderTest, TextShowsLatinCyrillicAndCjkAndStaysInItsRectangle) {
    ASSERT_TRUE(app->renderer()->hasFonts());
    MakeCamera()->backgroundColor = Color::black();
    GameObject* canvas = MakeCanvas(0);
    const std::pair<const char*, Rect> labels[] = {
        {"Sluice", Rect(10, 190, 140, 40)},
        {"Шлюз", Rect(170, 190, 140, 40)},
        {"水门", Rect(10, 130, 140, 40)},
        {"수문", Rect(170, 130, 140, 40)},
    };
    for (const auto& [text, rect] : labels) MakeText(canvas, text, rect);
    Draw();
    for (const auto& [text, rect] : labels) {
        EXPECT_GT(BrightPixels(rect, 0.6f), 30) << text;
    }
    EXPECT_EQ(BrightPixels(Rect(0, 0, kWidth, 120), 0.1f), 0) << "nothing drawn below the labels";
}

TEST_F(DesktopRenderTest, TextWrapsToItsWidthAndFollowsItsAlignment) {
    MakeCamera()->backgroundColor = Color::black();
    GameObject* canvas = MakeCanvas(0);
    // Three words that fit one by one but not together in 100 pixels.
    Text* label = MakeText(canvas, "wide wide wide", Rect(110, 40, 100, 160), TextAnchor::MiddleCenter);
    Draw();
    // Rows that have ink.
    auto inkRows = [&](Rect r) {
        int first = -1, last = -1;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            if (BrightPixels(Rect(r.x, static_cast<float>(y), r.width, 1), 0.5f) > 0) {
                if (first < 0) first = y;
                last = y;
            }
        return std::pair<int, int>(first, last);
    };
    auto [low, high] = inkRows(Rect(0, 0, kWidth, kHeight));
    ASSERT_GE(low, 0);
    EXPECT_GT(high - low, 2 * 24) << "three lines, not one";
    EXPECT_NEAR((low + high) * 0.5f, 120.0f, 8.0f) << "block centred vertically";
    EXPECT_EQ(BrightPixels(Rect(0, 0, 110, kHeight), 0.1f), 0) << "nothing left of the rectangle";
    EXPECT_EQ(BrightPixels(Rect(210, 0, 110, kHeight), 0.1f), 0) << "nothing right of the rectangle";

    label->alignment = TextAnchor::UpperLeft;
    Draw();
    auto [low2, high2] = inkRows(Rect(0, 0, kWidth, kHeight));
    EXPECT_GT(high2, high) << "upper alignment moves the block up";
    EXPECT_LE(high2, 200);
}

TEST_F(DesktopRenderTest, ScreenSizeAndSafeAreaComeFromTheWindow) {
    Screen::SetSafeArea(Rect(10, 10, 50, 50));
    Screen::SetSize(1, 1);
    app->Step(1.0f / 60.0f);
    EXPECT_EQ(Screen::width(), kWidth);
    EXPECT_EQ(Screen::height(), kHeight);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, kWidth, kHeight));
}

// F11 (or the game asking through Screen) fills the display, and leaving
// full screen gives the window its old size back.
TEST_F(DesktopRenderTest, FullScreenTogglesAndRestoresTheWindow) {
    Screen::SetFullScreen(true);
    app->Step(1.0f / 60.0f);
    EXPECT_TRUE(app->fullScreen());
    for (int i = 0; i < 20 && app->framebufferWidth() == kWidth; ++i) app->Step(1.0f / 60.0f);
    EXPECT_EQ(app->framebufferWidth(), 1280) << "the Xvfb screen's width";
    EXPECT_EQ(Screen::width(), app->framebufferWidth());
    app->SetFullScreen(false);
    for (int i = 0; i < 20 && app->framebufferWidth() != kWidth; ++i) app->Step(1.0f / 60.0f);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(app->framebufferWidth(), kWidth);
    EXPECT_EQ(app->framebufferHeight(), kHeight);
}

TEST_F(DesktopRenderTest, ScreenshotIsThePictureDrawnTopRowFirst) {
    MakeCamera()->backgroundColor = Color::black();
    GameObject* canvas = MakeCanvas(0);
    MakeImage(canvas, Color(1, 0, 0), Rect(0, 0, kWidth, 20));  // along the bottom
    Draw();
    ASSERT_TRUE(app->WriteScreenshot(std::string(SLUICE_TEST_TMP_DIR) + "/desktop-shot.png"));
    Resources::SetRoot(SLUICE_TEST_TMP_DIR);
    auto png = Resources::LoadPicture("desktop-shot.png");
    Resources::SetRoot("");
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, kWidth);
    EXPECT_EQ(png->height, kHeight);
    auto red = [&](int x, int y) { return png->rgba[(static_cast<size_t>(y) * static_cast<size_t>(png->width) + static_cast<size_t>(x)) * 4]; };
    EXPECT_EQ(red(5, png->height - 5), 255) << "bottom of the screen is the last row";
    EXPECT_EQ(red(5, 5), 0);
}

}  // namespace
