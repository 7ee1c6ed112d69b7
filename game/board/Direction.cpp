#include "game/board/Direction.h"

namespace Sokoban {

engine::Vec3 ToVector(Direction direction) {
    switch (direction) {
        case Direction::Left: return engine::Vec3::left();
        case Direction::Right: return engine::Vec3::right();
        case Direction::Up: return engine::Vec3::up();
        case Direction::Down: return engine::Vec3::down();
    }
    return engine::Vec3::zero();
}

Direction Opposite(Direction direction) {
    switch (direction) {
        case Direction::Left: return Direction::Right;
        case Direction::Right: return Direction::Left;
        case Direction::Up: return Direction::Down;
        case Direction::Down: return Direction::Up;
    }
    return direction;
}

}  // namespace Sokoban
