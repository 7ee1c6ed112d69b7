// A control's picture shows whether it is held or unusable.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class ImageTintTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Screen::SetSize(400, 300);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::Create("Button", &canvas->transform());
        auto* rect = go->AddComponent<RectTransform>();
        // Anchors and pivot at zero put the 100 by 50 button at the canvas origin, so a touch at
        // (20, 20) hits it and one at (300, 250) misses.
        rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0, 0);
        rect->sizeDelta = Vec2(100, 50);
        image = go->AddComponent<Image>();
        image->color = Color(0.5f, 1.0f, 0.25f, 0.8f);
        button = go->AddComponent<Button>();
        World::Current().Frame(1.0f / 60.0f);
    }
    void TearDown() override { World::Reset(); }

    // Rebuilds the draw list on each call, so a state change shows without running a frame. It
    // returns a value, which rules out ASSERT macros; a missing image is therefore recorded as a
    // failure and a clear colour is returned.
    Color Drawn() const {
        std::vector<UIDrawItem> items;
        Canvas::BuildDrawList(items);
        for (const UIDrawItem& item : items)
            if (item.kind == UIDrawItem::Kind::Image) return item.color;
        ADD_FAILURE() << "no image drawn";
        return Color::clear();
    }

    // The world owns these objects; the pointers hold until TearDown resets it.
    GameObject* canvas = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
};

void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

TEST_F(ImageTintTest, PressedDarkensAndReleasedRestores) {
    ExpectColor(Drawn(), Color(0.5f, 1.0f, 0.25f, 0.8f));
    Input::feed().BeginTouch(0, Vec2(20, 20));
    World::Current().Frame(1.0f / 60.0f);
    ASSERT_TRUE(button->isPressed());
    // Pressing multiplies red, green and blue by 0.78 and leaves alpha alone: 0.5 becomes 0.39 and
    // 0.25 becomes 0.195.
    ExpectColor(Drawn(), Color(0.39f, 0.78f, 0.195f, 0.8f));
    Input::feed().EndTouch(0, Vec2(20, 20));
    World::Current().Frame(1.0f / 60.0f);
    ExpectColor(Drawn(), Color(0.5f, 1.0f, 0.25f, 0.8f));
}

TEST_F(ImageTintTest, KeyboardSelectionLightensUntilAFingerTakesOver) {
    EventSystem* events = EventSystem::current();
    events->SetSelectedGameObject(&button->gameObject());
    ExpectColor(Drawn(), Color(0.5f, 1.0f, 0.25f, 0.8f));  // nobody has used keys yet
    // There is no other button to move to, so the arrow key leaves the selection where it is and
    // merely marks keys as in use.
    Input::feed().PressKey(KeyCode::RightArrow);
    World::Current().Frame(1.0f / 60.0f);
    Input::feed().ReleaseKey(KeyCode::RightArrow);
    World::Current().Frame(1.0f / 60.0f);
    ASSERT_EQ(events->currentSelectedGameObject(), &button->gameObject());
    // The highlight moves each channel 35% of the way to white: 0.5 + 0.35 * 0.5 = 0.675, and 0.25
    // + 0.35 * 0.75 = 0.5125.
    ExpectColor(Drawn(), Color(0.675f, 1.0f, 0.5125f, 0.8f));
    Input::feed().BeginTouch(0, Vec2(300, 250));
    World::Current().Frame(1.0f / 60.0f);
    // Selected again after the touch, so the plain colour must come from the switch to touch and
    // not from a lost selection.
    events->SetSelectedGameObject(&button->gameObject());
    ExpectColor(Drawn(), Color(0.5f, 1.0f, 0.25f, 0.8f));
}

TEST_F(ImageTintTest, NotInteractableFadesByItselfOrThroughItsGroup) {
    button->interactable = false;
    // Alpha is halved, 0.8 to 0.4, while the colour channels stay.
    ExpectColor(Drawn(), Color(0.5f, 1.0f, 0.25f, 0.4f));
    button->interactable = true;
    auto* group = canvas->AddComponent<CanvasGroup>();
    // The button itself is interactable again here, so the fade can come only from the group on
    // its parent.
    group->interactable = false;
    ExpectColor(Drawn(), Color(0.5f, 1.0f, 0.25f, 0.4f));
}

TEST_F(ImageTintTest, PlainPicturesKeepTheirColour) {
    GameObject* go = GameObject::Create("Picture", &canvas->transform());
    go->AddComponent<RectTransform>();
    go->AddComponent<Image>()->color = Color(0.2f, 0.3f, 0.4f, 1);
    std::vector<UIDrawItem> items;
    Canvas::BuildDrawList(items);
    // The fixture's button image comes first and the new sibling second, hence index 1 below.
    ASSERT_EQ(items.size(), 2u);
    ExpectColor(items[1].color, Color(0.2f, 0.3f, 0.4f, 1));
}

}  // namespace
