#pragma once
// The game-services client used when no platform account is present: sign-in
// always succeeds and achievements are kept in <data folder>/achievements.json
// as {"<id>": <progress>, ...}. Progress only ever goes up and stays within
// 0..100, so a repeated report never takes back an unlocked achievement.
//
// Callbacks are called synchronously, before the call returns. Reports do not
// need a sign-in: the record is the player's own.
#include <map>
#include <optional>
#include <string>

#include "engine/services/GameServicesClient.h"

namespace engine {

class LocalGameServices : public GameServicesClient {
public:
    void Authenticate(std::function<void(bool success)> done) override;
    bool IsAuthenticated() const override;
    void ReportAchievement(const std::string& id, double progress,
                           std::function<void(bool success)> done) override;

    // What is recorded for `id`, read from disk on first use.
    std::optional<double> Progress(const std::string& id);
    const std::map<std::string, double>& Recorded();

    static std::string FilePath();

private:
    void LoadIfNeeded();

    bool authenticated_ = false;
    bool loaded_ = false;
    std::string loadedPath_;
    std::map<std::string, double> progress_;
};

}  // namespace engine
