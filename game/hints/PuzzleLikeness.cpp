/*
 * Turns each puzzle into a grid of 64-bit cell codes and scores two puzzles by how many codes
 * match. GridOf gathers what stands on each cell, and Turned moves the cells under a symmetry, has
 * CodeOf turn and hash their contents, then crops the result. Agree holds one board still and
 * slides the eight versions of the other across it. MapMoves and Contains put move strings through
 * the same Turn, so boards and solutions follow one convention. Nothing is kept between calls.
 */
#include "game/hints/PuzzleLikeness.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

using Side = LevelFile::Side;
using Sokoban::TileTypes;

// Directions in the board's plane, clockwise from up: a quarter turn adds one.
enum Compass { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };
// Indexed by Compass, so the two orders must stay in step: MapMoves uses a letter's position here
// as its direction.
constexpr char kArrows[] = {'U', 'R', 'D', 'L'};

// The mirror comes first, as in Turned's place(); swapping the order would send cells and their
// open sides different ways. Mirrored, right (1) becomes (4 - 1) % 4 = 3, left, while up and down
// stay; one quarter more gives (3 + 1) % 4 = 0, up.
int Turn(int compass, PuzzleLikeness::Symmetry s) {
    const int mirrored = s.mirrored ? (4 - compass) % 4 : compass;
    return (mirrored + s.quarters) % 4;
}

// Open sides as bits: the four of the plane by Compass, then up out of the
// board and down into it (no turn of the plane moves those).
unsigned SideBit(Side side) {
    switch (side) {
        case Side::Top: return 1u << kUp;
        case Side::Right: return 1u << kRight;
        case Side::Bottom: return 1u << kDown;
        case Side::Left: return 1u << kLeft;
        case Side::Back: return 1u << 4;
        case Side::Forward: return 1u << 5;
    }
    return 0;
}

// Order and repeats in `open` vanish in the OR, so two lists naming the same sides give the same
// bits.
unsigned Bits(const std::vector<Side>& open) {
    unsigned bits = 0;
    for (const Side side : open) bits |= SideBit(side);
    return bits;
}

// Up and right (0b0011) after one quarter become right and down (0b0110); bits 4 and 5 are carried
// over as they are.
unsigned TurnBits(unsigned bits, PuzzleLikeness::Symmetry s) {
    unsigned turned = bits & ~0xFu;
    for (int d = 0; d < 4; ++d)
        if (bits & (1u << d)) turned |= 1u << Turn(d, s);
    return turned;
}

int CompassOf(Sokoban::Direction direction) {
    switch (direction) {
        case Sokoban::Direction::Up: return kUp;
        case Sokoban::Direction::Right: return kRight;
        case Sokoban::Direction::Down: return kDown;
        case Sokoban::Direction::Left: return kLeft;
    }
    return kUp;
}

// One thing standing on a cell: what it is, its open sides (or facing), and
// its level or kind of shape.
using Item = std::tuple<char, unsigned, int>;

// at() does not check its range: a col equal to width would land on the next row's first cell, so
// callers pass only cells on the board.
struct Grid {
    int width = 0, height = 0;
    std::vector<char> base;                // 'W' wall or void, '.' floor, '_' hole, '-' pipe stop
    std::vector<std::vector<Item>> items;  // row * width + col
    std::vector<Item>& at(int col, int row) { return items[static_cast<std::size_t>(row * width + col)]; }
};

Grid GridOf(const LevelFile::Data& level) {
    Grid grid;
    grid.width = level.Width();
    grid.height = level.Height();
    const auto count = static_cast<std::size_t>(grid.width * grid.height);
    grid.base.assign(count, 'W');
    grid.items.assign(count, {});
    // Pieces, blocks, plates and the exit carry their own coordinates; those off the board are
    // dropped before they reach at().
    const auto inside = [&](const LevelFile::Cell& c) {
        return c.col >= 0 && c.col < grid.width && c.row >= 0 && c.row < grid.height;
    };
    for (int row = 0; row < grid.height; ++row)
        for (int col = 0; col < grid.width; ++col) {
            const TileTypes type = level.TypeAt(col, row);
            char& base = grid.base[static_cast<std::size_t>(row * grid.width + col)];
            if (type == TileTypes::Empty || type == TileTypes::Wall) base = 'W';
            else if (type == TileTypes::WallPlayer) base = '_';
            else if (type == TileTypes::WallPipes) base = '-';
            else base = '.';
            const LevelFile::SymbolPipe pipe = LevelFile::PipeOf(type);
            if (pipe.kind == LevelFile::SymbolPipe::Kind::None) continue;
            const bool magnetic = std::find(level.magnetic.begin(), level.magnetic.end(),
                                            LevelFile::Cell{col, row, 0}) != level.magnetic.end();
            const char kind = pipe.kind == LevelFile::SymbolPipe::Kind::Start ? 'S'
                              : pipe.kind == LevelFile::SymbolPipe::Kind::End ? 'E'
                                                                              : 'M';
            grid.at(col, row).emplace_back(kind, Bits(pipe.open), magnetic ? 1 : 0);
        }
    for (const LevelFile::Piece& piece : level.pieces) {
        // The four flags make 0..15, and the factor 4 below leaves room for the level: a magnetic
        // L piece has shape 5, and its cell at level 0 stores 5 * 4 + 0 + 1 = 21.
        const int shape = (piece.isL ? 1 : 0) | (piece.isS ? 2 : 0) | (piece.magnetic ? 4 : 0) | (piece.trackTiles ? 8 : 0);
        for (const LevelFile::PieceCell& cell : piece.cells)
            if (inside(cell.at)) grid.at(cell.at.col, cell.at.row).emplace_back('P', Bits(cell.open), shape * 4 + cell.at.level + 1);
    }
    for (const LevelFile::Cell& block : level.blocks)
        if (inside(block)) grid.at(block.col, block.row).emplace_back('K', 0u, block.level);
    // Each plate adds the same item whichever group it is in, so boards that differ only in how
    // plates are grouped get equal codes.
    for (const auto& group : level.switches)
        for (const LevelFile::Cell& plate : group)
            if (inside(plate)) grid.at(plate.col, plate.row).emplace_back('T', 0u, 0);
    if (inside(level.exit.at))
        grid.at(level.exit.at.col, level.exit.at.row)
            .emplace_back('X', 1u << CompassOf(level.exit.facing), 0);
    return grid;
}

// `items` is a copy because it is changed here; the grid's own items stay unturned.
std::uint64_t CodeOf(char base, std::vector<Item> items, PuzzleLikeness::Symmetry s) {
    for (Item& item : items) {
        // Only open sides and the exit's facing turn; the rest is what it is.
        std::get<1>(item) = TurnBits(std::get<1>(item), s);
    }
    // Sorted after the turn, since turning changes the bits the order depends on. The mixing below
    // depends on order, so without this the same things listed differently would get different
    // codes.
    std::sort(items.begin(), items.end());
    // Mixed in 64 bits whatever the platform's size_t, so the web's 32-bit
    // build gives every cell the code a desktop build does.
    std::uint64_t code = static_cast<unsigned char>(base);
    for (const auto& [kind, bits, extra] : items) {
        // Kind, sides and extra sit in separate bit ranges. Adding 512 keeps a small negative
        // extra from filling the high bits when widened: -1 becomes 511.
        const std::uint64_t part = (static_cast<std::uint64_t>(static_cast<unsigned char>(kind)) << 40) ^
                                   (static_cast<std::uint64_t>(bits) << 20) ^ static_cast<std::uint64_t>(extra + 512);
        code ^= part + 0x9e3779b97f4a7c15ull + (code << 6) + (code >> 2);
    }
    return code;
}

}  // namespace

// `quarters` indexes kTurns, so it must be 0..3.
std::string PuzzleLikeness::Symmetry::Name() const {
    static const char* const kTurns[] = {"", "turned a quarter", "turned half round", "turned three quarters"};
    if (!mirrored) return quarters == 0 ? "as it is" : kTurns[quarters];
    return quarters == 0 ? "mirrored" : std::string("mirrored and ") + kTurns[quarters];
}

// The four plain turns come first, starting with the unchanged board. Agree and Contains both keep
// the earliest of equals, so a plain match is reported before a mirrored one.
std::array<PuzzleLikeness::Symmetry, 8> PuzzleLikeness::Symmetries() {
    std::array<Symmetry, 8> all;
    for (int i = 0; i < 8; ++i) all[static_cast<std::size_t>(i)] = {i % 4, i >= 4};
    return all;
}

PuzzleLikeness::Board PuzzleLikeness::Turned(const LevelFile::Data& level, Symmetry s) {
    Grid grid = GridOf(level);
    // Where a cell goes: mirrored left to right, then turned clockwise a
    // quarter at a time ((col, row) of a w by h board to (h - 1 - row, col)).
    int width = grid.width, height = grid.height;
    // On a 3 by 2 board, one quarter takes (2, 0) to (1, 2) on a 2 by 3 board; a second takes it
    // to (0, 1). The swap of w and h is what makes the second quarter measure from the right edge.
    const auto place = [&](int col, int row) {
        int w = grid.width, h = grid.height;
        if (s.mirrored) col = w - 1 - col;
        for (int q = 0; q < s.quarters; ++q) {
            const int turnedCol = h - 1 - row;
            row = col;
            col = turnedCol;
            std::swap(w, h);
        }
        return std::make_pair(col, row);
    };
    if (s.quarters % 2 == 1) std::swap(width, height);
    // Cropped to the cells inside the outer walls: the box round every cell that is not wall.
    int left = width, top = height, right = -1, bottom = -1;
    std::vector<std::uint64_t> codes(static_cast<std::size_t>(width * height), 0);
    for (int row = 0; row < grid.height; ++row)
        for (int col = 0; col < grid.width; ++col) {
            const auto i = static_cast<std::size_t>(row * grid.width + col);
            const auto [c, r] = place(col, row);
            const auto j = static_cast<std::size_t>(r * width + c);
            codes[j] = CodeOf(grid.base[i], grid.items[i], s);
            // Bare walls get a code but do not widen the box; those inside it are still compared.
            if (grid.base[i] == 'W' && grid.items[i].empty()) continue;
            left = std::min(left, c);
            right = std::max(right, c);
            top = std::min(top, r);
            bottom = std::max(bottom, r);
        }
    Board board;
    // `right` is still -1 when no cell counted, and the board stays 0 by 0.
    if (right < left) return board;
    board.width = right - left + 1;
    board.height = bottom - top + 1;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) board.cells.push_back(codes[static_cast<std::size_t>(r * width + c)]);
    return board;
}

PuzzleLikeness::Board PuzzleLikeness::BoardOf(const LevelFile::Data& level) { return Turned(level, {}); }

PuzzleLikeness::Agreement PuzzleLikeness::Agree(const LevelFile::Data& a, const LevelFile::Data& b) {
    const Board first = BoardOf(a);
    Agreement best;
    // -1 over 1 lies below any real share, so the first placement tried is taken even if nothing
    // agrees.
    long bestAgree = -1, bestUnion = 1;
    const long areaA = static_cast<long>(first.width) * first.height;
    for (const Symmetry s : Symmetries()) {
        const Board second = Turned(b, s);
        const long areaB = static_cast<long>(second.width) * second.height;
        // `second`'s cell (c, r) lies on `first`'s (c + dx, r + dy).
        for (int dy = 1 - second.height; dy < first.height; ++dy)
            for (int dx = 1 - second.width; dx < first.width; ++dx) {
                const int x0 = std::max(0, dx), x1 = std::min(first.width, dx + second.width);
                const int y0 = std::max(0, dy), y1 = std::min(first.height, dy + second.height);
                const long overlap = static_cast<long>(x1 - x0) * (y1 - y0);
                // Cells in either board, the overlap counted once: areas 20 and 16 overlapping in
                // 16 give 20.
                const long both = areaA + areaB - overlap;
                // No placement agrees on more than it overlaps: skip the ones that cannot beat the best.
                if (overlap * bestUnion <= bestAgree * both) continue;
                long agree = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        if (first.cells[static_cast<std::size_t>(y * first.width + x)] ==
                            second.cells[static_cast<std::size_t>((y - dy) * second.width + (x - dx))])
                            ++agree;
                // Compares the two fractions by cross-multiplying, without rounding: 12/20 beats
                // 10/18 because 12 * 18 = 216 exceeds 10 * 20 = 200. Strictly greater, so ties
                // keep the earlier symmetry.
                if (agree * bestUnion > bestAgree * both) {
                    bestAgree = agree;
                    bestUnion = both;
                    best.symmetry = s;
                }
            }
    }
    best.percent = bestAgree <= 0 ? 0 : static_cast<int>(bestAgree * 100 / bestUnion);
    return best;
}

// Characters other than the four arrows pass through: "URx" under one quarter becomes "RDx".
std::string PuzzleLikeness::MapMoves(const std::string& moves, Symmetry s) {
    std::string mapped = moves;
    for (char& step : mapped) {
        const char* arrow = std::find(std::begin(kArrows), std::end(kArrows), step);
        if (arrow != std::end(kArrows)) step = kArrows[Turn(static_cast<int>(arrow - kArrows), s)];
    }
    return mapped;
}

std::optional<PuzzleLikeness::Symmetry> PuzzleLikeness::Contains(const std::string& outer, const std::string& inner) {
    // An empty string is found in every string, so it would otherwise match at once.
    if (inner.empty()) return std::nullopt;
    for (const Symmetry s : Symmetries())
        if (outer.find(MapMoves(inner, s)) != std::string::npos) return s;
    return std::nullopt;
}
