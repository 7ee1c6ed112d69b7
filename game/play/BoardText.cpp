/*
 * Draws the board in two layers: a floor grid from the level data, then a map holding one winning
 * glyph per cell, filled from the objects in the current world. The map is laid over the grid
 * before the rows and a status line are written out. Level and world must belong together, since
 * the level's width and height turn world positions into cells. The order in which objects are
 * placed matters, because it settles ties at equal depth.
 */
#include "game/play/BoardText.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/scene/World.h"
#include "game/board/Board.h"
#include "game/board/ExitLevel.h"
#include "game/board/PlayerController.h"
#include "game/board/WaterController.h"
#include "game/play/BoardStatus.h"
#include "game/switches/SwitchRotator.h"

using Sokoban::TileTypes;
namespace Tag = Sokoban::Tag;

namespace {

// Indexed by left 1, right 2, top 4, bottom 8.
constexpr const char* kDry[16] = {"□", "╴", "╶", "─", "╵", "┘", "└", "┴",
                                  "╷", "┐", "┌", "┬", "│", "┤", "├", "┼"};
constexpr const char* kWet[16] = {"■", "╸", "╺", "━", "╹", "┛", "┗", "┻",
                                  "╻", "┓", "┏", "┳", "┃", "┫", "┣", "╋"};
// Double lines have no half strokes: a one-sided magnet draws its whole line.
constexpr const char* kMagnet[16] = {"▣", "═", "═", "═", "║", "╝", "╚", "╩",
                                     "║", "╗", "╔", "╦", "║", "╣", "╠", "╬"};

struct Drawn {
    int depth;  // what lies highest wins: smaller z is nearer the camera
    std::string glyph;
};

}  // namespace

std::string BoardText::PipeGlyph(bool left, bool right, bool top, bool bottom, bool wet, bool magnetic,
                                 bool upright) {
    // Each open side adds its bit, and the sum indexes the glyph tables: left and bottom give 1 +
    // 8 = 9, which is "┐" dry, "┓" wet and "╗" for a dry magnet.
    const int mask = (left ? 1 : 0) | (right ? 2 : 0) | (top ? 4 : 0) | (bottom ? 8 : 0);
    // Wet first: how far the water has got matters most at a glance.
    if (mask == 0 && upright) return wet ? "●" : (magnetic ? "◎" : "○");
    if (wet) return kWet[mask];
    return (magnetic ? kMagnet : kDry)[mask];
}

std::string BoardText::Draw(const LevelFile::Data& level) {
    const int width = level.Width();
    const int height = level.Height();
    const engine::World& world = engine::World::Current();

    // Row by row, so column 3 of row 2 on a board 10 wide is entry 23. Each cell holds a string
    // because the line glyphs take several bytes.
    std::vector<std::string> grid(static_cast<std::size_t>(width * height));
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            std::string glyph;
            switch (level.TypeAt(col, row)) {
                case TileTypes::Empty: glyph = " "; break;
                case TileTypes::Wall: glyph = "#"; break;
                case TileTypes::WallPlayer: glyph = "_"; break;
                case TileTypes::WallPipes: glyph = "-"; break;
                // Any type without a glyph of its own shows as floor.
                default: glyph = "."; break;
            }
            grid[static_cast<std::size_t>(row * width + col)] = glyph;
        }
    }
    std::map<std::pair<int, int>, Drawn> over;
    const auto place = [&](engine::Vec3 at, std::string glyph) {
        const auto [col, row, depth] = Sokoban::WorldToCell(at, width, height);
        // Objects outside the board are dropped, which also keeps the grid index in range when the
        // map is merged.
        if (col < 0 || row < 0 || col >= width || row >= height) return;
        auto [it, fresh] = over.try_emplace({col, row}, Drawn{depth, glyph});
        // On equal depth the later call wins, so layers go from bottom to top. The map entry took
        // a copy of the glyph, so it can still be moved here.
        if (!fresh && depth <= it->second.depth) it->second = Drawn{depth, std::move(glyph)};
    };

    for (const auto& block : level.blocks) place(level.ToWorld(block), "X");

    const BoardStatus board = BoardStatus::Read(world);
    const ExitLevel* exit = world.FindObjectOfType<ExitLevel>();
    if (exit) {
        const char* out = "=";
        if (board.exitOpen) {
            switch (level.exit.facing) {
                case Sokoban::Direction::Up: out = "v"; break;  // in is up, so out is down
                case Sokoban::Direction::Down: out = "^"; break;
                case Sokoban::Direction::Left: out = ">"; break;
                case Sokoban::Direction::Right: out = "<"; break;
            }
        }
        // The exit's cell is floor; a piece or the player on it is drawn over it.
        place(exit->transform().position(), out);
    }

    // Plates lie under whatever stands on them.
    for (const SwitchRotator* plate : world.FindObjectsOfType<SwitchRotator>()) {
        // A plate's number is its parent's place among the grandparent's children, counted from 1:
        // the third group gives "3", the tenth "o". Without a grandparent the number stays 0 and
        // also draws "o".
        const engine::Transform* group = plate->transform().parent();
        const engine::Transform* groups = group ? group->parent() : nullptr;
        int number = 0;
        if (groups) {
            for (int i = 0; i < groups->childCount(); ++i)
                if (groups->GetChild(i) == group) number = i + 1;
        }
        place(plate->transform().position(), number >= 1 && number <= 9 ? std::string(1, static_cast<char>('0' + number)) : "o");
    }

    for (const WaterController* water : world.FindObjectsOfType<WaterController>()) {
        for (const engine::Transform* tile : water->transform().children()) {
            if (!tile->gameObject().CompareTag(Tag::Tile)) continue;
            // Same order as the first four parameters of PipeGlyph: left, right, top, bottom.
            // Sides add up over all openings of the cell.
            bool open[4] = {false, false, false, false};
            bool upright = false;
            for (const engine::Transform* opening : tile->children()) {
                if (!opening->gameObject().CompareTag(Tag::Opening)) continue;
                const std::string side = WaterController::DonorOpening(opening->gameObject());
                open[0] = open[0] || side == "OpeningLeft";
                open[1] = open[1] || side == "OpeningRight";
                open[2] = open[2] || side == "OpeningTop";
                open[3] = open[3] || side == "OpeningBottom";
                // This shows only when none of the four sides is open; otherwise the side mask
                // picks the glyph.
                upright = upright || side == "OpeningBack" || side == "OpeningForward";
            }
            place(tile->position(),
                  PipeGlyph(open[0], open[1], open[2], open[3], water->isFlowing, water->isMagnetic, upright));
        }
    }

    // Placed last to win ties, though anything higher in the same cell still covers the player.
    const Sokoban::PlayerController* player = world.FindObjectOfType<Sokoban::PlayerController>();
    if (player) place(player->transform().position(), player->isDead ? "%" : "@");

    for (const auto& [cell, drawn] : over) grid[static_cast<std::size_t>(cell.second * width + cell.first)] = drawn.glyph;

    std::string text;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) text += grid[static_cast<std::size_t>(row * width + col)];
        text += '\n';
    }
    text += "wet " + std::to_string(board.endsWet) + "/" + std::to_string(board.endCount) + "  exit " +
            (board.exitOpen ? "open" : "closed");
    if (player && player->isDead) text += "  squashed";
    text += '\n';
    return text;
}
