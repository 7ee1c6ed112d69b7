#pragma once
// Whole sessions through the command's own front end, over the shipped
// content and a scratch data folder: each show's JSON, the exit code and
// what went to stderr.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "apps/sluice-cli/SaveCommand.h"
#include "apps/sluice-cli/SessionCommand.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemLocale.h"
#include "engine/scene/World.h"
#include "engine/storage/Resources.h"

class SessionFixture : public ::testing::Test {
protected:
    struct Outcome {
        int code = 0;
        std::vector<nlohmann::json> shows;  // one per show, in order
        std::string err;
    };

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "sluice-session-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        data = root + "/data";
        engine::SystemLocale::SetOverride("en_US.UTF-8");
        engine::Resources::SetRoot(SLUICE_CONTENT_DIR);
        echo_ = engine::Log::echo();
        engine::Log::SetEcho(false);
    }
    void TearDown() override {
        engine::World::Reset();
        engine::Log::SetEcho(echo_);
        engine::SystemLocale::SetOverride(std::nullopt);
        engine::Resources::SetRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    Outcome Session(const std::string& script, std::vector<std::string> args = {}) {
        if (std::find(args.begin(), args.end(), "--data") == args.end()) args.insert(args.end(), {"--data", data});
        std::istringstream in(script);
        std::ostringstream out, err;
        Outcome outcome;
        outcome.code = SessionCommand(args, in, out, err);
        outcome.err = err.str();
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            outcome.shows.push_back(nlohmann::json::parse(line, nullptr, false));
            EXPECT_FALSE(outcome.shows.back().is_discarded()) << line;
        }
        return outcome;
    }

    // A save in the data folder, written as `sluice-cli save write` does.
    void WriteSave(const std::vector<std::string>& completed, const std::string& last = "") {
        std::string joined;
        for (const std::string& name : completed) joined += (joined.empty() ? "" : ",") + name;
        std::vector<std::string> args = {"write", data + "/pipe.dat", "--completed", joined, "--island", "Island"};
        if (!last.empty()) args.insert(args.end(), {"--last", last});
        std::filesystem::create_directories(data);
        std::ostringstream out, err;
        ASSERT_EQ(SaveCommand(args, out, err), 0) << err.str();
    }

    static std::vector<std::string> Names(const nlohmann::json& list) {
        std::vector<std::string> out;
        for (const nlohmann::json& item : list) out.push_back(item["name"]);
        return out;
    }

    std::string root, data;

private:
    bool echo_ = true;
};
