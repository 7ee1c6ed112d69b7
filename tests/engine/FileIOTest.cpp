#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Paths.h"
#include "tests/engine/StorageFixture.h"

namespace engine {
namespace {

using FileIOTest = testing::StorageFixture;

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileIOTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
    int writes = 0;
    Paths::SetAfterWriteHook([&] { ++writes; });
    const std::string path = data + "/deep/er/pipe.dat";
    const std::string binary("\0\x01\xff\r\n end", 9);

    ASSERT_TRUE(FileIO::WriteFileAtomic(path, "first version, longer than the second"));
    ASSERT_TRUE(FileIO::WriteFileAtomic(path, binary));
    EXPECT_EQ(FileIO::ReadFile(path), binary);
    EXPECT_EQ(Names(data + "/deep/er"), std::vector<std::string>{"pipe.dat"});
    EXPECT_EQ(writes, 2);

    ASSERT_TRUE(FileIO::WriteFileAtomic(path, ""));
    EXPECT_EQ(FileIO::ReadFile(path), std::string());
}

TEST_F(FileIOTest, FailedWriteKeepsTheOldFile) {
    int writes = 0;
    Paths::SetAfterWriteHook([&] { ++writes; });
    // A folder cannot be replaced by a file.
    const std::string target = data + "/occupied";
    std::filesystem::create_directories(target + "/inside");
    EXPECT_FALSE(FileIO::WriteFileAtomic(target, "bytes"));
    EXPECT_TRUE(std::filesystem::is_directory(target + "/inside"));
    EXPECT_EQ(Names(data), std::vector<std::string>{"occupied"});

    // Parent is a file.
    WriteRaw(data + "/plain", "old");
    EXPECT_FALSE(FileIO::WriteFileAtomic(data + "/plain/child", "bytes"));
    EXPECT_EQ(ReadRaw(data + "/plain"), "old");
    EXPECT_EQ(writes, 0);
}

#ifndef __EMSCRIPTEN__
// Under a file-size limit (ulimit -f) the write that crosses it is a failed
// write, not the end of the process. Run in a child, which takes the limit.
TEST_F(FileIOTest, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    const std::string path = data + "/pipe.dat";
    WriteRaw(path, "old");
    const auto limitedWrite = [&] {
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = 64;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = FileIO::WriteFileAtomic(path, std::string(4096, 'x'));
        const bool kept = ReadRaw(path) == "old" && Names(data) == std::vector<std::string>{"pipe.dat"};
        std::_Exit(!written && kept ? 0 : 1);
    };
    EXPECT_EXIT(limitedWrite(), ::testing::ExitedWithCode(0), "");
}

// What a write killed midway leaves goes once its writer is gone; a live
// writer's file and anything not of that form stay.
TEST_F(FileIOTest, StaleTemporaryFilesOfDeadWritersAreRemoved) {
    const pid_t child = ::fork();
    if (child == 0) std::_Exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child), live = std::to_string(::getpid());
    for (const std::string& name : std::vector<std::string>{"pipe.dat", "pipe.dat.tmp-" + dead + "-0", "best.json.tmp-" + dead + "-17",
                                    "pipe.dat.tmp-" + live + "-2", "notes.tmp-old", "pipe.dat.tmp-" + dead + "-1.deleted"})
        WriteRaw(data + "/" + name, "x");
    EXPECT_EQ(FileIO::RemoveStaleTemporaries(data), 2);
    std::vector<std::string> kept = {"notes.tmp-old", "pipe.dat", "pipe.dat.tmp-" + dead + "-1.deleted",
                                     "pipe.dat.tmp-" + live + "-2"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(data), kept);
    EXPECT_EQ(FileIO::RemoveStaleTemporaries(data + "/missing"), 0);
}
#endif

TEST_F(FileIOTest, ReadFileRefusesWhatItShouldNotRead) {
    EXPECT_EQ(FileIO::ReadFile(data + "/missing"), std::nullopt);
    EXPECT_TRUE(Log::Lines().empty()) << "a missing file is normal, not worth a line";

    std::filesystem::create_directories(data + "/folder");
    EXPECT_EQ(FileIO::ReadFile(data + "/folder"), std::nullopt);

    WriteRaw(data + "/big", std::string(100, 'x'));
    EXPECT_EQ(FileIO::ReadFile(data + "/big", 99), std::nullopt);
    EXPECT_EQ(FileIO::ReadFile(data + "/big", 100), std::string(100, 'x'));
    EXPECT_EQ(Log::Lines().size(), 2u);

#ifndef __EMSCRIPTEN__
    // A FIFO with no writer: refused at once instead of waiting for one.
    ASSERT_EQ(::mkfifo((data + "/fifo").c_str(), 0600), 0);
    EXPECT_EQ(FileIO::ReadFile(data + "/fifo"), std::nullopt);
#endif
}

TEST_F(FileIOTest, MoveAsideNeverOverwritesAnEarlierCopy) {
    const std::string path = data + "/achievements.json";
    WriteRaw(path, "one");
    EXPECT_EQ(FileIO::MoveAside(path, "damaged"), path + ".damaged");
    WriteRaw(path, "two");
    EXPECT_EQ(FileIO::MoveAside(path, "damaged"), path + ".damaged-2");
    EXPECT_EQ(ReadRaw(path + ".damaged"), "one");
    EXPECT_EQ(ReadRaw(path + ".damaged-2"), "two");
    EXPECT_FALSE(FileIO::Exists(path));
    EXPECT_EQ(FileIO::MoveAside(path, "damaged"), std::nullopt);
}

TEST_F(FileIOTest, RemoveFileAcceptsAMissingFile) {
    WriteRaw(data + "/pipe.dat", "x");
    EXPECT_TRUE(FileIO::RemoveFile(data + "/pipe.dat"));
    EXPECT_FALSE(FileIO::Exists(data + "/pipe.dat"));
    EXPECT_TRUE(FileIO::RemoveFile(data + "/pipe.dat"));
}

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1); else ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(FileIO, APlainFileNameStaysInItsFolder) {
    using namespace std::string_literals;
    for (const std::string& name : {"1-Door Mat"s, "a..b"s, ".hidden"s, "é"s, "..."s})
        EXPECT_TRUE(engine::FileIO::IsPlainFileName(name)) << name;
    for (const std::string& name : {""s, "."s, ".."s, "../escaped"s, "/abs"s, "a/b"s, "a\\b"s, "a\0b"s, "dir/"s})
        EXPECT_FALSE(engine::FileIO::IsPlainFileName(name)) << name;
}

TEST(PathsTest, OverrideThenEnvironmentThenXdg) {
    Paths::SetConfigFolder("");
    Paths::SetDataFolder("");
#ifdef __EMSCRIPTEN__
    // The browser build keeps both folders under its persistent mount.
    EXPECT_EQ(Paths::ConfigFolder(), "/persistent/config");
    EXPECT_EQ(Paths::DataFolder(), "/persistent/data");
    return;
#endif
    ScopedEnvironment home("HOME", "/home/player");
    ScopedEnvironment sluiceConfig("SLUICE_CONFIG_DIR", nullptr);
    ScopedEnvironment sluiceData("SLUICE_DATA_DIR", nullptr);
    {
        ScopedEnvironment xdgConfig("XDG_CONFIG_HOME", nullptr);
        ScopedEnvironment xdgData("XDG_DATA_HOME", "");
        EXPECT_EQ(Paths::ConfigFolder(), "/home/player/.config/sluice");
        EXPECT_EQ(Paths::DataFolder(), "/home/player/.local/share/sluice");
    }
    {
        ScopedEnvironment xdgConfig("XDG_CONFIG_HOME", "/xdg/config/");
        ScopedEnvironment xdgData("XDG_DATA_HOME", "relative/is/ignored");
        EXPECT_EQ(Paths::ConfigFolder(), "/xdg/config/sluice");
        EXPECT_EQ(Paths::DataFolder(), "/home/player/.local/share/sluice");

        ScopedEnvironment envConfig("SLUICE_CONFIG_DIR", "/from/env//");
        EXPECT_EQ(Paths::ConfigFolder(), "/from/env");

        Paths::SetConfigFolder("/set/by/test/");
        Paths::SetDataFolder("/data/by/test");
        EXPECT_EQ(Paths::ConfigFolder(), "/set/by/test");
        EXPECT_EQ(Paths::DataFolder(), "/data/by/test");
        Paths::SetConfigFolder("");
        Paths::SetDataFolder("");
        EXPECT_EQ(Paths::ConfigFolder(), "/from/env");
    }
}

}  // namespace
}  // namespace engine
