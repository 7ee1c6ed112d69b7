#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Screen::SetSize(1000, 500);
    }
    void TearDown() override { World::Reset(); }
    World& world() { return World::Current(); }

    Canvas* MakeCanvas(int order = 0) {
        auto* go = world().CreateGameObject("Canvas");
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }
    // An element at a rectangle given in the parent's lower-left-anchored units.
    RectTransform* MakeRect(Component* parent, Rect r, const char* name = "element") {
        auto* go = world().CreateGameObject(name, &parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = r.min();
        rt->sizeDelta = r.size();
        return rt;
    }
    Button* MakeButton(Component* parent, Rect r, const char* name = "button") {
        RectTransform* rt = MakeRect(parent, r, name);
        rt->gameObject().AddComponent<Image>();
        return rt->gameObject().AddComponent<Button>();
    }
    void Tap(Vec2 down, Vec2 up) {
        Input::feed().BeginTouch(0, down);
        world().Frame(kDt);
        Input::feed().EndTouch(0, up);
        world().Frame(kDt);
    }
};

TEST_F(UiTest, RectsResolveFromAnchorsPivotsScaleAndSafeArea) {
    Canvas* canvas = MakeCanvas();
    auto* go = world().CreateGameObject("corner", &canvas->transform());
    auto* corner = go->AddComponent<RectTransform>();
    corner->anchorMin = corner->anchorMax = {1, 1};
    corner->pivot = {1, 1};
    corner->anchoredPosition = {-10, -10};
    corner->sizeDelta = {100, 50};
    EXPECT_EQ(corner->ScreenRect(), Rect(890, 440, 100, 50));

    // A stretched panel with margins, and a centred child scaled about its pivot.
    auto* panel = world().CreateGameObject("panel", &canvas->transform())->AddComponent<RectTransform>();
    panel->Stretch();
    panel->sizeDelta = {-100, -100};
    EXPECT_EQ(panel->ScreenRect(), Rect(50, 50, 900, 400));
    auto* child = world().CreateGameObject("child", &panel->transform())->AddComponent<RectTransform>();
    child->sizeDelta = {100, 40};
    child->anchoredPosition = {0, 100};
    EXPECT_EQ(child->ScreenRect(), Rect(450, 330, 100, 40));
    child->transform().SetLocalScale({1.5f, 1.5f, 1});
    EXPECT_EQ(child->ScreenRect(), Rect(425, 320, 150, 60));

    // A panel anchored to the safe area, as the notch handling does.
    Screen::SetSafeArea(Rect(0, 40, 1000, 420));
    Rect safe = Screen::safeArea();
    panel->Stretch();
    panel->anchorMin = {safe.x / Screen::width(), safe.y / Screen::height()};
    panel->anchorMax = {safe.xMax() / Screen::width(), safe.yMax() / Screen::height()};
    EXPECT_EQ(panel->ScreenRect(), safe);
    Screen::SetSafeArea(Rect(-50, 40, 2000, 420));  // clipped to the screen
    EXPECT_EQ(Screen::safeArea(), Rect(0, 40, 1000, 420));
    Screen::SetSafeArea(Rect());
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1000, 500));

    // With a reference resolution the canvas grows with the screen.
    canvas->referenceResolution = {500, 250};
    canvas->matchWidthOrHeight = 0.5f;
    EXPECT_FLOAT_EQ(canvas->pixelScale(), 2.0f);
    EXPECT_EQ(corner->ScreenRect(), Rect(780, 380, 200, 100));
    Screen::SetSize(1000, 1000);  // portrait-ish: between width (x2) and height (x4)
    EXPECT_NEAR(canvas->pixelScale(), 2.8284f, 1e-3);
}

TEST_F(UiTest, ButtonsClickOnlyWhenInteractable) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(canvas, Rect(100, 100, 200, 80));
    int clicks = 0, other = 0;
    button->onClick.AddListener([&] { ++clicks; });
    int id = button->onClick.AddListener([&] { ++other; });
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1);
    button->onClick.RemoveListener(id);
    button->Click();
    EXPECT_EQ(other, 1);

    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(button->Click());
    group->interactable = true;
    button->gameObject().SetActive(false);
    EXPECT_FALSE(button->Click());
    button->gameObject().SetActive(true);
    EXPECT_EQ(clicks, 2);

    // A listener may clear the list while it runs.
    button->onClick.AddListener([&] { button->onClick.RemoveAllListeners(); });
    button->Click();
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(button->onClick.listenerCount(), 0);
}

TEST_F(UiTest, TouchesPressAndClickTheButtonUnderThem) {
    Canvas* canvas = MakeCanvas();
    world().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    Button* button = MakeButton(canvas, Rect(100, 100, 200, 80), "undo");
    std::vector<std::string> events;
    button->onPress.AddListener([&] { events.push_back("press"); });
    button->onRelease.AddListener([&] { events.push_back("release"); });
    button->onClick.AddListener([&] { events.push_back("click"); });

    Input::feed().BeginTouch(0, {150, 120});
    world().Frame(kDt);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &button->gameObject());
    world().Frame(kDt);  // held
    Input::feed().EndTouch(0, {160, 130});
    world().Frame(kDt);
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release", "click"}));
    EXPECT_FALSE(button->isPressed());

    // Lifting elsewhere releases without a click.
    events.clear();
    Tap({150, 120}, {600, 400});
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));

    // A tap off the interface clears the selection; a disabled button takes nothing.
    events.clear();
    Tap({600, 400}, {600, 400});
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
    button->interactable = false;
    Tap({150, 120}, {150, 120});
    EXPECT_TRUE(events.empty());
}

TEST_F(UiTest, SlidersClampRoundAndNotifyChanges) {
    Canvas* canvas = MakeCanvas();
    RectTransform* track = MakeRect(canvas, Rect(100, 0, 350, 20), "music");
    track->gameObject().AddComponent<Image>();  // the track catches the finger
    auto* slider = track->gameObject().AddComponent<Slider>();
    auto* fill = MakeRect(slider, Rect(0, 0, 0, 0), "fill");
    slider->fillRect = fill;
    slider->minValue = -35;
    slider->maxValue = 0;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    slider->SetValue(-50);
    EXPECT_EQ(slider->value(), -35.0f);
    slider->SetValue(-35);  // unchanged: nobody is told
    slider->SetValue(-7);
    slider->SetValueWithoutNotify(-20);
    EXPECT_EQ(slider->value(), -20.0f);
    EXPECT_EQ(heard, (std::vector<float>{-35, -7}));
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 15.0f / 35.0f);

    slider->wholeNumbers = true;
    slider->SetValue(-2.5f);
    EXPECT_EQ(slider->value(), -2.0f);  // halves to even
    slider->SetValue(-3.5f);
    EXPECT_EQ(slider->value(), -4.0f);

    // A finger on the track sets the value under it.
    world().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    Tap({100 + 350 * 0.2f, 10}, {100 + 350 * 0.2f, 10});
    EXPECT_EQ(slider->value(), -28.0f);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &slider->gameObject());

    // Selected, left and right step it (by 1 with whole numbers) instead of moving away.
    Input::feed().PressKey(KeyCode::RightArrow);
    world().Frame(kDt);
    EXPECT_EQ(slider->value(), -27.0f);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &slider->gameObject());
}

TEST_F(UiTest, CanvasGroupsFadeTheirSubtree) {
    Canvas* canvas = MakeCanvas();
    auto* outer = canvas->gameObject().AddComponent<CanvasGroup>();
    RectTransform* panel = MakeRect(canvas, Rect(0, 0, 100, 100), "panel");
    auto* inner = panel->gameObject().AddComponent<CanvasGroup>();
    auto* image = panel->gameObject().AddComponent<Image>();
    image->color = Color(1, 1, 1, 0.8f);
    auto* label = MakeRect(panel, Rect(0, 0, 50, 20), "label")->gameObject().AddComponent<Text>();
    label->text = "7 / 50";
    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label->gameObject()), 0.25f);
    inner->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label->gameObject()), 0.5f);
    inner->ignoreParentGroups = false;
    inner->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(label->gameObject()), 0.5f);
    inner->SetEnabled(true);

    auto device = std::make_unique<NullRenderDevice>();
    NullRenderDevice* seen = device.get();
    world().Get<RenderSystem>().SetDevice(std::move(device));
    world().Frame(kDt);
    ASSERT_EQ(seen->lastOverlay.size(), 2u);
    EXPECT_EQ(seen->lastOverlay[0].kind, UIDrawItem::Kind::Image);
    EXPECT_FLOAT_EQ(seen->lastOverlay[0].color.a, 0.2f);
    EXPECT_EQ(seen->lastOverlay[1].text, "7 / 50");
    EXPECT_EQ(seen->lastOverlay[1].rect, Rect(0, 0, 50, 20));
    outer->alpha = 0;
    world().Frame(kDt);
    EXPECT_TRUE(seen->lastOverlay.empty());
}

TEST_F(UiTest, RaycastFindsTheTopmostElementThatTakesTouches) {
    Canvas* back = MakeCanvas(0);
    Canvas* front = MakeCanvas(5);
    Button* low = MakeButton(back, Rect(0, 0, 200, 200), "low");
    Button* high = MakeButton(back, Rect(100, 100, 200, 200), "high");  // later sibling: on top
    EXPECT_EQ(EventSystem::RaycastUI({150, 150}), &high->gameObject());
    EXPECT_EQ(EventSystem::RaycastUI({50, 50}), &low->gameObject());
    EXPECT_EQ(EventSystem::RaycastUI({500, 400}), nullptr);
    EXPECT_FALSE(EventSystem::IsPointerOverUI({500, 400}));

    // A canvas with a higher order covers, whenever it was made.
    RectTransform* cover = MakeRect(front, Rect(0, 0, 400, 400), "cover");
    cover->gameObject().AddComponent<Image>();
    auto* coverGroup = cover->gameObject().AddComponent<CanvasGroup>();
    EXPECT_EQ(EventSystem::RaycastUI({150, 150}), &cover->gameObject());
    EXPECT_EQ(EventSystem::SelectableAt({150, 150}), nullptr);  // the cover is not a control

    struct Case {
        const char* name;
        float alpha;
        bool interactable, blocks;
    };
    for (Case c : {Case{"invisible", 0, true, true}, Case{"not interactable", 1, false, true},
                   Case{"not blocking", 1, true, false}}) {
        coverGroup->alpha = c.alpha;
        coverGroup->interactable = c.interactable;
        coverGroup->blocksRaycasts = c.blocks;
        EXPECT_EQ(EventSystem::RaycastUI({150, 150}), &high->gameObject()) << c.name;
    }
    coverGroup->alpha = 1;
    coverGroup->interactable = coverGroup->blocksRaycasts = true;
    cover->gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::SelectableAt({150, 150}), high);

    // A disabled button still covers the board, but is no press target.
    high->interactable = false;
    EXPECT_TRUE(EventSystem::IsPointerOverUI({150, 150}));
    EXPECT_EQ(EventSystem::SelectableAt({150, 150}), nullptr);
    high->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(EventSystem::RaycastUI({150, 150}), &low->gameObject());
}

TEST_F(UiTest, KeysAndPadMoveTheSelectionAndSubmitClicks) {
    Canvas* canvas = MakeCanvas();
    auto* events = world().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    // Two rows of three, the top row at y = 300.
    Button* grid[2][3];
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            grid[row][col] = MakeButton(canvas, Rect(100.0f + 250 * col, 300.0f - 200 * row, 100, 50));
    auto selected = [&] { return events->currentSelectedGameObject(); };
    auto& feed = Input::feed();
    auto press = [&](KeyCode key) {
        feed.PressKey(key);
        world().Frame(kDt);
        feed.ReleaseKey(key);
        world().Frame(kDt);
    };

    events->firstSelectedGameObject = &grid[0][0]->gameObject();
    press(KeyCode::RightArrow);  // nothing selected: the first control
    EXPECT_EQ(selected(), &grid[0][0]->gameObject());
    press(KeyCode::RightArrow);
    EXPECT_EQ(selected(), &grid[0][1]->gameObject());
    press(KeyCode::S);
    EXPECT_EQ(selected(), &grid[1][1]->gameObject());
    press(KeyCode::DownArrow);  // nothing further down
    EXPECT_EQ(selected(), &grid[1][1]->gameObject());
    grid[1][0]->interactable = false;
    press(KeyCode::LeftArrow);  // the disabled one is skipped for the nearest one leftwards
    EXPECT_EQ(selected(), &grid[0][0]->gameObject());
    feed.SetPadDpad({1, 0});
    world().Frame(kDt);
    feed.SetPadDpad({});
    world().Frame(kDt);
    EXPECT_EQ(selected(), &grid[0][1]->gameObject());

    // Held, a direction repeats after the delay.
    events->SetSelectedGameObject(&grid[0][0]->gameObject());
    feed.PressKey(KeyCode::RightArrow);
    world().Frame(kDt);
    EXPECT_EQ(selected(), &grid[0][1]->gameObject());
    world().Advance(0.4);
    EXPECT_EQ(selected(), &grid[0][1]->gameObject());
    world().Advance(0.15);
    EXPECT_EQ(selected(), &grid[0][2]->gameObject());
    feed.ReleaseKey(KeyCode::RightArrow);
    world().Frame(kDt);

    int clicks = 0;
    grid[0][2]->onClick.AddListener([&] { ++clicks; });
    press(KeyCode::Return);
    press(KeyCode::PadSouth);
    EXPECT_EQ(clicks, 2);
    grid[0][2]->interactable = false;
    press(KeyCode::Space);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, TextEstimatesItsWidth) {
    Text text;
    text.fontSize = 20;
    text.text = "ab";
    float two = text.preferredWidth();
    EXPECT_GT(two, 0);
    text.text = "abab";
    EXPECT_FLOAT_EQ(text.preferredWidth(), 2 * two);
    text.text = "abab\nab";  // the widest line counts
    EXPECT_FLOAT_EQ(text.preferredWidth(), 2 * two);
    EXPECT_GT(text.preferredHeight(), 2 * 20.0f);
    text.text = "\xE6\xB0\xB4\xE9\x81\x93";  // two CJK characters, a full em each
    EXPECT_FLOAT_EQ(text.preferredWidth(), 40.0f);
}

}  // namespace
