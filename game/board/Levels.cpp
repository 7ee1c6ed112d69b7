#include "game/board/Levels.h"

#include <array>

namespace Sokoban {

namespace {

using Slot = std::string Levels::*;

// In TileTypes order.
constexpr std::array<Slot, kTileTypeCount> kPrefabs = {
    nullptr,
    &Levels::WallPrefab,
    &Levels::GroundPrefab,
    &Levels::PlayerPrefab,
    &Levels::P_StartUpPrefab,
    &Levels::P_StartDownPrefab,
    &Levels::P_StartLeftPrefab,
    &Levels::P_StartRightPrefab,
    &Levels::P_EndUpPrefab,
    &Levels::P_EndDownPrefab,
    &Levels::P_EndRightPrefab,
    &Levels::P_EndLeftPrefab,
    &Levels::P_HorizontalPrefab,
    &Levels::P_VerticalPrefab,
    &Levels::P_90DownRightPrefab,
    &Levels::P_90LeftDownPrefab,
    &Levels::P_90LeftUpPrefab,
    &Levels::P_90UpRightPrefab,
    &Levels::P_3WayDownPrefab,
    &Levels::P_3WayLeftPrefab,
    &Levels::P_3WayRightPrefab,
    &Levels::P_3WayUpPrefab,
    &Levels::P_4WayPrefab,
    &Levels::WallPlayerPrefab,
    &Levels::WallPipesPrefab,
};

constexpr std::array<Slot, kTileTypeCount> kTextures = {
    &Levels::gridTexture,
    &Levels::wallTexture,
    &Levels::groundTexture,
    &Levels::playerTexture,
    &Levels::P_StartUpTexture,
    &Levels::P_StartDownTexture,
    &Levels::P_StartLeftTexture,
    &Levels::P_StartRightTexture,
    &Levels::P_EndUpTexture,
    &Levels::P_EndDownTexture,
    &Levels::P_EndRightTexture,
    &Levels::P_EndLeftTexture,
    &Levels::P_HorizontalTexture,
    &Levels::P_VerticalTexture,
    &Levels::P_90DownRightTexture,
    &Levels::P_90LeftDownTexture,
    &Levels::P_90LeftUpTexture,
    &Levels::P_90UpRightTexture,
    &Levels::P_3WayDownTexture,
    &Levels::P_3WayLeftTexture,
    &Levels::P_3WayRightTexture,
    &Levels::P_3WayUpTexture,
    &Levels::P_4WayTexture,
    &Levels::wallPlayerTexture,
    &Levels::wallPipesTexture,
};

Slot SlotFor(const std::array<Slot, kTileTypeCount>& slots, TileTypes type) {
    const auto index = ToIndex(type);
    return index < slots.size() ? slots[index] : nullptr;
}

}  // namespace

std::string* Levels::PrefabFor(TileTypes type) {
    const Slot slot = SlotFor(kPrefabs, type);
    return slot ? &(this->*slot) : nullptr;
}

const std::string* Levels::PrefabFor(TileTypes type) const {
    const Slot slot = SlotFor(kPrefabs, type);
    return slot ? &(this->*slot) : nullptr;
}

std::string* Levels::TextureFor(TileTypes type) {
    const Slot slot = SlotFor(kTextures, type);
    return slot ? &(this->*slot) : nullptr;
}

const std::string* Levels::TextureFor(TileTypes type) const {
    const Slot slot = SlotFor(kTextures, type);
    return slot ? &(this->*slot) : nullptr;
}

}  // namespace Sokoban
