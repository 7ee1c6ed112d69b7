#pragma once
// The board editor's palette: where a board is spawned, the authored boards,
// and for every kind of cell the template the builder clones and the picture
// the editor shows. Templates and pictures are named (a template object's
// name, a picture's resource path), so this record does not depend on how a
// scene holds its objects.
#include <string>
#include <vector>

#include "engine/core/Vec3.h"
#include "game/board/Level.h"
#include "game/board/TileTypes.h"

namespace Sokoban {

class Levels {
public:
    engine::Vec3 positionToSpawn{0, 0, 0};
    std::vector<Level> levels;

    std::string PlayerPrefab;
    std::string WallPrefab;
    std::string GroundPrefab;
    std::string P_StartUpPrefab;
    std::string P_StartDownPrefab;
    std::string P_StartLeftPrefab;
    std::string P_StartRightPrefab;
    std::string P_EndUpPrefab;
    std::string P_EndDownPrefab;
    std::string P_EndRightPrefab;
    std::string P_EndLeftPrefab;
    std::string P_HorizontalPrefab;
    std::string P_VerticalPrefab;
    std::string P_90DownRightPrefab;
    std::string P_90LeftDownPrefab;
    std::string P_90LeftUpPrefab;
    std::string P_90UpRightPrefab;
    std::string P_3WayDownPrefab;
    std::string P_3WayLeftPrefab;
    std::string P_3WayRightPrefab;
    std::string P_3WayUpPrefab;
    std::string P_4WayPrefab;
    std::string WallPlayerPrefab;
    std::string WallPipesPrefab;

    std::string gridTexture;
    std::string playerTexture;
    std::string groundTexture;
    std::string wallTexture;
    std::string P_StartUpTexture;
    std::string P_StartDownTexture;
    std::string P_StartLeftTexture;
    std::string P_StartRightTexture;
    std::string P_EndUpTexture;
    std::string P_EndDownTexture;
    std::string P_EndRightTexture;
    std::string P_EndLeftTexture;
    std::string P_HorizontalTexture;
    std::string P_VerticalTexture;
    std::string P_90DownRightTexture;
    std::string P_90LeftDownTexture;
    std::string P_90LeftUpTexture;
    std::string P_90UpRightTexture;
    std::string P_3WayDownTexture;
    std::string P_3WayLeftTexture;
    std::string P_3WayRightTexture;
    std::string P_3WayUpTexture;
    std::string P_4WayTexture;
    std::string wallPlayerTexture;
    std::string wallPipesTexture;

    // The template for a kind of cell; nullptr for Empty, which places nothing.
    std::string* PrefabFor(TileTypes type);
    const std::string* PrefabFor(TileTypes type) const;
    // The editor picture for a kind of cell; nullptr outside the enumeration.
    std::string* TextureFor(TileTypes type);
    const std::string* TextureFor(TileTypes type) const;
};

}  // namespace Sokoban
