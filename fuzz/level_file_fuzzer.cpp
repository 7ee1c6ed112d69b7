// libFuzzer entry for the puzzle file reader (the board, its fittings, its
// teaching pictures and citizens): any bytes are taken whole or refused in
// one short, printable line, without a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/ContentChecks.h"
#include "game/content/LevelFile.h"

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LevelFile::Result result = LevelFile::Parse(text, "fuzz.json");
    fuzzcheck::CheckOutcome(result.ok(), result.error, "fuzz.json");
    if (!result.ok()) return 0;
    const LevelFile::Data& level = *result.data;
    Check(!level.name.empty());
    Check(level.Width() >= 1 && level.Width() <= LevelFile::kMaxBoardSide);
    Check(level.Height() >= 1 && level.Height() <= LevelFile::kMaxBoardSide);
    Check(level.pieces.size() <= static_cast<std::size_t>(LevelFile::kMaxPieces));
    for (const LevelFile::Piece& piece : level.pieces) {
        Check(!piece.cells.empty() && piece.cells.size() <= static_cast<std::size_t>(LevelFile::kMaxPieceCells));
        Check(piece.origin >= 0 && static_cast<std::size_t>(piece.origin) < piece.cells.size());
    }
    if (level.tutorial)
        for (const LevelFile::HintVolume& volume : level.tutorial->volumes)
            Check(volume.finger >= -1 && volume.finger < static_cast<int>(level.tutorial->fingers.size()));
    // What was taken reads the same again.
    const LevelFile::Result again = LevelFile::Parse(text, "fuzz.json");
    Check(again.ok() && again.data->name == level.name && again.data->level.levelDef == level.level.levelDef);
    return 0;
}
