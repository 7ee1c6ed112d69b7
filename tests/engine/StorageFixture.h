#pragma once
// A fresh temp folder per test, with the config, data and content folders
// pointed inside it and a clean world.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/WorldReset.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Resources.h"

namespace engine::testing {

class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "sluice-storage-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        config = root + "/config";
        data = root + "/data";
        content = root + "/content";
        std::filesystem::create_directories(content);
        Paths::SetConfigFolder(config);
        Paths::SetDataFolder(data);
        Resources::SetRoot(content);
        RunWorldResets();
        Log::Clear();
    }

    void TearDown() override {
        Paths::SetConfigFolder("");
        Paths::SetDataFolder("");
        Paths::SetAfterWriteHook({});
        Resources::SetRoot("");
        Resources::SetBuiltRoot("");
        RunWorldResets();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    static void WriteRaw(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    static std::string ReadRaw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static int LinesContaining(const std::string& part) {
        int count = 0;
        for (const auto& line : Log::Lines()) count += line.find(part) != std::string::npos;
        return count;
    }

    std::string root, config, data, content;
};

}  // namespace engine::testing
