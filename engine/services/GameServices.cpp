#include "engine/services/GameServices.h"

#include "engine/core/WorldReset.h"
#include "engine/services/LocalGameServices.h"

namespace engine {
namespace {

thread_local std::unique_ptr<GameServicesClient> current;

WorldResetHook resetGameServices([] { current.reset(); }, [] {
    static thread_local std::unique_ptr<GameServicesClient> aside;
    std::swap(current, aside);
});

}  // namespace

GameServicesClient& GameServices::Client() {
    if (!current) current = std::make_unique<LocalGameServices>();
    return *current;
}

void GameServices::SetClient(std::unique_ptr<GameServicesClient> client) { current = std::move(client); }

}  // namespace engine
