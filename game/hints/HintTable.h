#pragma once
// Every reachable board of one puzzle and its fewest steps to the walk out,
// worked out by the solver when the game is built, so that a hint is a few
// steps down the table rather than a search. The file (hints/<puzzle
// name>.hints beside the content) is read as outside input: a short, damaged,
// foreign or out-of-date one is refused with one log line and the hint
// searches as it would without it.
//
// Layout, little-endian: "SLHT", version (u32), the puzzle's fingerprint
// (u64), the board count (u32), the boards' keys (48 bits each, strictly
// rising), one distance byte per board (1..254 steps, 255 a dead end), then
// the checksum (u64): the FNV-1a hash of every byte before it, so that a
// body damaged under a good header is refused too.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/LevelFile.h"
#include "game/hints/PuzzleSolver.h"

class HintTable {
public:
    static constexpr std::uint32_t kVersion = 2;  // 1 had no checksum
    static constexpr const char* kFolder = "hints/";
    static constexpr const char* kExtension = ".hints";
    static constexpr int kLongest = 254;  // longer distances are left out
    static constexpr std::uint8_t kDeadEndByte = 255;

    struct Answer {
        enum class Kind { Steps, DeadEnd, Unknown };
        Kind kind = Kind::Unknown;
        int steps = 0;  // Steps: fewest steps to the walk out, 1 or more
    };

    // What decides the puzzle's boards and rules: board rows, exit, pieces,
    // magnets, blocks, switch groups, the final flag (not the name, the
    // solution, the par, teaching pictures or figures beside the board).
    static std::uint64_t Fingerprint(const LevelFile::Data& level);
    // A board's key (BoardSnapshot::Key()) as the table keeps it.
    static std::uint64_t KeyHash(std::string_view key);

    // From the solver's distances. Boards whose keys share a hash are left
    // out (both of them), so that a kept hash names exactly one board.
    static HintTable FromDistances(const LevelFile::Data& level, const std::vector<PuzzleSolver::Distance>& distances);

    std::string Bytes() const;
    // nullopt, with one log line naming `shownName`, unless the bytes are a
    // whole table of this version for `level`.
    static std::optional<HintTable> Parse(std::string_view bytes, const LevelFile::Data& level,
                                          std::string_view shownName);

    // Where a puzzle's table lives below the content folders. A puzzle whose
    // name is not a plain file name (engine::FileIO::IsPlainFileName) has no
    // table: none is written for it, and none looked for.
    static std::string PathFor(const std::string& levelName);
    enum class Found { Loaded, Absent, Refused };
    // The table of `level` through engine::Resources, or why there is none.
    static std::shared_ptr<const HintTable> Load(const LevelFile::Data& level, Found* found = nullptr);

    // Called with a puzzle's name when its table is not there (a front end
    // may fetch it; the hint looks for it again each frame while it searches).
    static std::function<void(const std::string& levelName)> missing;

    Answer Lookup(std::string_view key) const;
    std::size_t size() const { return keys_.size(); }
    // Boards left out: keys sharing a hash, and distances over kLongest.
    std::size_t leftOut() const { return leftOut_; }

private:
    std::uint64_t fingerprint_ = 0;
    std::vector<std::uint64_t> keys_;  // rising
    std::vector<std::uint8_t> steps_;
    std::size_t leftOut_ = 0;
};
