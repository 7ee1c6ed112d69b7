#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/WorldReset.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "tests/engine/StorageFixture.h"

namespace engine {
namespace {

using GameServicesTest = testing::StorageFixture;

LocalGameServices& Local() {
    auto* local = dynamic_cast<LocalGameServices*>(&GameServices::Client());
    EXPECT_NE(local, nullptr);
    return *local;
}

TEST_F(GameServicesTest, LocalSignInAnswersTrueBeforeReturning) {
    GameServicesClient& client = GameServices::Client();
    EXPECT_FALSE(client.IsAuthenticated());
    std::optional<bool> answer;
    client.Authenticate([&](bool success) { answer = success; });
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(client.IsAuthenticated());
    client.Authenticate({});  // no callback is fine

    RunWorldResets();
    EXPECT_FALSE(GameServices::Client().IsAuthenticated()) << "a new world signs in again";
}

TEST_F(GameServicesTest, ReportsAreRecordedAndSurviveARestart) {
    std::vector<bool> answers;
    auto answer = [&](bool success) { answers.push_back(success); };
    GameServicesClient& client = GameServices::Client();
    client.ReportAchievement("achievement_first_area", 100.0, answer);
    client.ReportAchievement("achievement_first_area", 0.0, answer);   // an unlock is never taken back
    client.ReportAchievement("achievement_halfway", 40.0, answer);
    client.ReportAchievement("achievement_halfway", 25.0, answer);     // nor is progress
    client.ReportAchievement("achievement_beyond", 250.0, {});         // no callback, clamped
    client.ReportAchievement("", 100.0, answer);                      // no id
    client.ReportAchievement("achievement_nan", NAN, answer);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, false, false}));

    RunWorldResets();
    EXPECT_EQ(Local().Recorded(), (std::map<std::string, double>{
                                      {"achievement_first_area", 100.0},
                                      {"achievement_halfway", 40.0},
                                      {"achievement_beyond", 100.0},
                                  }));
    GameServices::Client().ReportAchievement("achievement_halfway", 60.0, {});
    RunWorldResets();
    EXPECT_EQ(Local().Progress("achievement_halfway"), 60.0);
    EXPECT_EQ(Local().Progress("achievement_first_area"), 100.0);
    EXPECT_EQ(Local().Progress("never_reported"), std::nullopt);
}

TEST_F(GameServicesTest, DamagedRecordStartsFreshAndIsKeptAside) {
    const std::vector<std::string> damaged = {
        "{\"achievement_first_area\": 10",
        "[]",
        R"({"achievement_first_area": "100"})",
        R"({"achievement_first_area": 100, "achievement_halfway": -5})",
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        std::filesystem::remove_all(data);
        const std::string path = LocalGameServices::FilePath();
        WriteRaw(path, bytes);
        RunWorldResets();
        Log::Clear();

        EXPECT_TRUE(Local().Recorded().empty());
        EXPECT_EQ(testing::StorageFixture::LinesContaining("[GameServices]"), 1);
        EXPECT_EQ(ReadRaw(path + ".damaged"), bytes);

        bool answer = false;
        GameServices::Client().ReportAchievement("achievement_halfway", 50.0, [&](bool ok) { answer = ok; });
        EXPECT_TRUE(answer);
        EXPECT_EQ(nlohmann::json::parse(ReadRaw(path)), nlohmann::json::parse(R"({"achievement_halfway": 50.0})"));
    }
}

TEST_F(GameServicesTest, FailedRecordAnswersFalseAndIsNotRemembered) {
    WriteRaw(data, "a file where the data folder should be");
    bool answer = true;
    GameServices::Client().ReportAchievement("achievement_first_area", 100.0, [&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);
    EXPECT_EQ(Local().Progress("achievement_first_area"), std::nullopt);

    std::filesystem::remove(data);
    GameServices::Client().ReportAchievement("achievement_first_area", 100.0, [&](bool ok) { answer = ok; });
    EXPECT_TRUE(answer) << "the same report goes through once the folder is usable";
}

class RecordingClient : public GameServicesClient {
public:
    explicit RecordingClient(std::vector<std::string>* log) : log_(log) {}
    void Authenticate(std::function<void(bool)> done) override {
        log_->push_back("sign-in");
        if (done) done(false);
    }
    bool IsAuthenticated() const override { return false; }
    void ReportAchievement(const std::string& id, double, std::function<void(bool)>) override {
        log_->push_back(id);
    }

private:
    std::vector<std::string>* log_;
};

TEST_F(GameServicesTest, TestsCanSwapTheClientUntilTheWorldResets) {
    std::vector<std::string> calls;
    GameServices::SetClient(std::make_unique<RecordingClient>(&calls));
    GameServices::Client().Authenticate({});
    GameServices::Client().ReportAchievement("achievement_first_area", 100.0, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"sign-in", "achievement_first_area"}));
    EXPECT_FALSE(std::filesystem::exists(LocalGameServices::FilePath()));

    RunWorldResets();
    EXPECT_NE(dynamic_cast<LocalGameServices*>(&GameServices::Client()), nullptr);
    GameServices::SetClient(std::make_unique<RecordingClient>(&calls));
    GameServices::SetClient(nullptr);
    EXPECT_NE(dynamic_cast<LocalGameServices*>(&GameServices::Client()), nullptr);
}

}  // namespace
}  // namespace engine
