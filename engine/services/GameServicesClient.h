#pragma once
// The outside game-services account (sign-in, achievements). The game only
// calls these and logs the answers; a platform plugs in its own client.
#include <functional>
#include <string>

namespace engine {

class GameServicesClient {
public:
    virtual ~GameServicesClient() = default;

    // Signs the player in and calls `done` with the outcome. A client may
    // answer before returning; callers must not rely on either order.
    // `done` may be empty.
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual bool IsAuthenticated() const = 0;

    // Progress in percent, 100 meaning unlocked. `done` may be empty.
    virtual void ReportAchievement(const std::string& id, double progress,
                                   std::function<void(bool success)> done) = 0;
};

}  // namespace engine
