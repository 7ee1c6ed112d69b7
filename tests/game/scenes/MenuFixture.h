#pragma once
// The boot fixture with the shipped scenes, a 1280 x 720 screen and the
// handful of things a player does to menus: press a named control, move a slider, tap a key
// for one frame, run for some seconds.
#include <string>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/game/scenes/BootFixture.h"

class MenuFixture : public BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        engine::Screen::SetSize(1280, 720);
        // The shipped islands and puzzles; texts still come from the scratch content.
        ASSERT_TRUE(BootScenes::RegisterGameScenes(SLUICE_CONTENT_DIR).empty());
    }

    // Loads a scene and runs its first frame.
    static void Enter(const std::string& scene) {
        world().LoadSceneNow(scene);
        Frame();
    }
    static void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60.0 + 0.5); i < n; ++i) Frame();
    }
    static engine::GameObject* Object(const char* name) { return engine::GameObject::Find(name); }
    // A shown, usable control clicked as a finger would; false otherwise.
    static bool Press(const char* name) {
        engine::GameObject* go = Object(name);
        engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
        const bool clicked = button && button->IsInteractable() && button->Click();
        Frame();
        return clicked;
    }
    static bool Interactable(const char* name) {
        engine::GameObject* go = Object(name);
        auto* control = go ? go->GetComponent<engine::Selectable>() : nullptr;
        return control && control->IsInteractable();
    }
    static void Slide(const char* name, float value) {
        engine::GameObject* go = Object(name);
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<engine::Slider>()->SetValue(value);
        Frame();
    }
    // Down for one frame, up the next.
    static void Key(engine::KeyCode key) {
        engine::Input::feed().PressKey(key);
        Frame();
        engine::Input::feed().ReleaseKey(key);
        Frame();
    }
    static std::string Label(const char* name) {
        engine::GameObject* go = Object(name);
        engine::Text* text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    static std::string Selected() {
        engine::EventSystem* events = engine::EventSystem::current();
        engine::GameObject* go = events ? events->currentSelectedGameObject() : nullptr;
        return go ? go->name : "";
    }
};
