#pragma once
// A clean world over scratch config, data and content folders, with the
// game's scene table registered and the device locale pinned to English.
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemLocale.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/World.h"
#include "game/registry/BootScenes.h"
#include "tests/engine/StorageFixture.h"

class BootFixture : public engine::testing::StorageFixture {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        StorageFixture::SetUp();
        engine::World::Reset();
        engine::Log::Clear();
        engine::SystemLocale::SetOverride("en_US.UTF-8");
        BootScenes::RegisterBootScenes();
    }
    void TearDown() override {
        engine::World::Reset();
        engine::SystemLocale::SetOverride(std::nullopt);
        StorageFixture::TearDown();
    }

    // A fresh start for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
    }

    static engine::World& world() { return engine::World::Current(); }
    static void Frame() { world().Frame(kDt); }
    static engine::AudioMixer& mixer() { return world().Get<engine::AudioSystem>().mixer(); }
    static float MixerValue(const char* parameter) {
        float value = 12345;
        EXPECT_TRUE(mixer().GetFloat(parameter, value)) << parameter;
        return value;
    }
    static bool Shown(const char* name) { return engine::GameObject::Find(name) != nullptr; }

    void WriteLanguage(const std::string& name, const std::string& text) {
        WriteRaw(content + "/languages/" + name + ".po", text);
    }
};
