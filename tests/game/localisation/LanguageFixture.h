#pragma once
// A clean world and a scratch content folder for language tests; language
// files go to content/languages/ as shipped.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "tests/engine/StorageFixture.h"

class LanguageFixture : public engine::testing::StorageFixture {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        engine::World::Reset();
        engine::Log::Clear();
    }
    void TearDown() override {
        engine::World::Reset();
        StorageFixture::TearDown();
    }
    void WriteLanguage(const std::string& name, const std::string& text) {
        WriteRaw(content + "/languages/" + name + ".po", text);
    }
    static int Count(engine::Log::Level level, const std::string& text) {
        int n = 0;
        for (const auto& entry : engine::Log::Entries()) n += entry.level == level && entry.text == text;
        return n;
    }
};
