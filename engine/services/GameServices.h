#pragma once
// The current world's game-services client. Until one is set it is a
// LocalGameServices; a world reset goes back to a fresh local one.
#include <memory>

#include "engine/services/GameServicesClient.h"

namespace engine {

namespace GameServices {

GameServicesClient& Client();
// nullptr goes back to the local client.
void SetClient(std::unique_ptr<GameServicesClient> client);

}  // namespace GameServices

}  // namespace engine
