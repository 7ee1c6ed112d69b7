#pragma once
// Marks an object that the board editor placed from a Level; it carries no
// data and no behaviour.
namespace Sokoban {

class AutoTile {};

}  // namespace Sokoban
