// Frame time of the desktop renderer on a full 15 x 15 board: a floor box
// under every cell, a wall ring, a piece on every other inner cell, a light,
// a label and the fader over it all, in a hidden 1280 x 720 window.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/platform/desktop/DesktopApp.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GLRenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr int kBoard = 15;

void Box(const std::shared_ptr<Mesh>& mesh, Vec3 at, Color colour) {
    GameObject* go = GameObject::Create("Box");
    go->transform().SetPosition(at);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    auto m = Material::Create(ShaderKind::Standard);
    m->SetColor("_Color", colour);
    r->SetSharedMaterial(m);
}

int BuildBoard() {
    World::Reset();
    auto cube = Mesh::Box();
    int boxes = 0;
    const int half = kBoard / 2;
    for (int y = -half; y <= half; ++y)
        for (int x = -half; x <= half; ++x) {
            Box(cube, Vec3(static_cast<float>(x), static_cast<float>(y), 1), Color(0.75f, 0.7f, 0.55f));
            ++boxes;
            bool edge = std::abs(x) == half || std::abs(y) == half;
            if (edge || (x + y) % 2 == 0) {
                Box(cube, Vec3(static_cast<float>(x), static_cast<float>(y), 0),
                    edge ? Color(0.2f, 0.4f, 0.2f) : Color(0.6f, 0.6f, 0.65f));
                ++boxes;
            }
        }
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    float tanHalf = std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    cam->transform().SetPosition(Vec3(0, 0, -(half + 1.5f) / tanHalf));
    GameObject* light = GameObject::Create("Light");
    light->transform().SetEulerAngles(Vec3(25, -20, 0));
    light->AddComponent<Light>();

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* label = GameObject::Create("Label", &canvas->transform());
    auto* rect = label->AddComponent<RectTransform>();
    rect->sizeDelta = Vec2(600, 80);
    auto* text = label->AddComponent<Text>();
    text->text = "Moves 12  Level 3";
    text->fontSize = 32;
    GameObject* fade = GameObject::Create("Fade", &canvas->transform());
    fade->AddComponent<RectTransform>()->Stretch();
    fade->AddComponent<Image>()->color = Color(0, 0, 0, 0.3f);
    return boxes;
}

void BM_BoardFrame(benchmark::State& state) {
    DesktopApp app(DesktopOptions::Hidden(1280, 720, SLUICE_FONTS_DIR));
    if (!app.Open()) {
        state.SkipWithError("no GL window");
        return;
    }
    int boxes = BuildBoard();
    app.Step(1.0f / 60.0f);  // uploads and glyphs
    app.renderer()->Finish();
    for (auto _ : state) {
        app.Step(1.0f / 60.0f);
        app.renderer()->Finish();
    }
    state.counters["boxes"] = boxes;
    state.counters["drawCalls"] = app.renderer()->lastFrameStats().drawCalls;
    World::Reset();
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);

}  // namespace
