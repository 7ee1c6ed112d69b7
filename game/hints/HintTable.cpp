/*
 * Turns a puzzle's board distances into a table of hashed keys and step bytes, writes it out as
 * bytes and reads it back. FromDistances and Parse both leave the keys strictly rising with the
 * steps in a parallel list, which Lookup's binary search rests on. A fingerprint of the level's
 * content ties a table to its puzzle, so a table made before an edit is refused. Load reports
 * whether a table was absent, refused or loaded, and its caller decides from that whether to look
 * again.
 */
#include "game/hints/HintTable.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"

// Empty until someone sets it, and calling an empty std::function throws, so callers test it
// first.
std::function<void(const std::string& levelName)> HintTable::missing;

namespace {

constexpr char kMagic[4] = {'S', 'L', 'H', 'T'};
// Magic at 0, version at 4, fingerprint at 8, board count at 16: Parse reads at these offsets.
constexpr std::size_t kHeaderBytes = 4 + 4 + 8 + 4;
constexpr std::size_t kKeyBytes = 6;
constexpr std::size_t kChecksumBytes = 8;
// The low 48 bits, so a hash in memory equals the one read back from its six bytes.
constexpr std::uint64_t kKeyMask = (std::uint64_t{1} << (kKeyBytes * 8)) - 1;
// The largest table we take: far above any shipped puzzle's boards, and a
// count in a damaged file cannot ask for more than this.
constexpr std::uint32_t kMostBoards = 4'000'000;

// Stored fingerprints, keys and checksums all come from this hash; changing the constants or the
// order of xor and multiply makes every existing table unreadable.
class Fnv {
public:
    void Byte(unsigned char byte) { hash_ = (hash_ ^ byte) * 1099511628211ull; }
    void Bytes(std::string_view bytes) {
        for (const char c : bytes) Byte(static_cast<unsigned char>(c));
    }
    // Lengths and numbers go in as fixed-width fields, so no two forms run together.
    void Number(long long value) {
        // Shifts take the low byte first on any machine, and the unsigned cast gives negative
        // numbers a fixed form: -1 goes in as eight 0xff bytes.
        for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned char>((static_cast<unsigned long long>(value) >> (8 * i)) & 0xff));
    }
    // With the length in front, the rows "ab", "c" and "a", "bc" hash differently.
    void Text(std::string_view text) {
        Number(static_cast<long long>(text.size()));
        Bytes(text);
    }
    void Cell(const LevelFile::Cell& cell) {
        Number(cell.col);
        Number(cell.row);
        Number(cell.level);
    }
    void Cells(const std::vector<LevelFile::Cell>& cells) {
        Number(static_cast<long long>(cells.size()));
        for (const LevelFile::Cell& cell : cells) Cell(cell);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// Low byte first: 258 in four bytes is 2, 1, 0, 0. Bits beyond `bytes` are dropped, so the value
// has to fit.
void Put(std::string& out, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::uint64_t Checksum(std::string_view bytes) {
    Fnv fnv;
    fnv.Bytes(bytes);
    return fnv.value();
}

// The cast to unsigned char matters: a negative char would spread its sign over all the higher
// bytes. The caller makes sure the range lies inside `in`.
std::uint64_t Get(std::string_view in, std::size_t at, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
    return value;
}

}  // namespace

// The order of these calls is part of the format, and the order of pieces and cells counts too.
// The level's name is left out: renaming a puzzle changes where its table is looked for, not its
// fingerprint.
std::uint64_t HintTable::Fingerprint(const LevelFile::Data& level) {
    Fnv fnv;
    fnv.Number(level.level.sizeX);
    fnv.Number(level.level.sizeY);
    fnv.Number(static_cast<long long>(level.level.levelDef.size()));
    for (const std::string& row : level.level.levelDef) fnv.Text(row);
    fnv.Cell(level.exit.at);
    fnv.Number(static_cast<long long>(level.exit.facing));
    fnv.Number(static_cast<long long>(level.pieces.size()));
    for (const LevelFile::Piece& piece : level.pieces) {
        fnv.Number(static_cast<long long>(piece.cells.size()));
        for (const LevelFile::PieceCell& cell : piece.cells) {
            fnv.Cell(cell.at);
            fnv.Number(static_cast<long long>(cell.open.size()));
            for (const LevelFile::Side side : cell.open) fnv.Number(static_cast<long long>(side));
        }
        fnv.Number(piece.origin);
        // One bit per flag, so each combination has its own number: magnetic with trackTiles gives
        // 9.
        fnv.Number((piece.magnetic ? 1 : 0) | (piece.isL ? 2 : 0) | (piece.isS ? 4 : 0) | (piece.trackTiles ? 8 : 0));
        fnv.Cells(piece.joints);
    }
    fnv.Cells(level.magnetic);
    fnv.Cells(level.blocks);
    fnv.Number(static_cast<long long>(level.switches.size()));
    for (const std::vector<LevelFile::Cell>& group : level.switches) fnv.Cells(group);
    fnv.Number(level.final ? 1 : 0);
    return fnv.value();
}

// FromDistances and Lookup both hash through here, so stored and asked keys are cut the same way.
std::uint64_t HintTable::KeyHash(std::string_view key) {
    Fnv fnv;
    fnv.Bytes(key);
    return fnv.value() & kKeyMask;
}

HintTable HintTable::FromDistances(const LevelFile::Data& level, const std::vector<PuzzleSolver::Distance>& distances) {
    HintTable table;
    table.fingerprint_ = Fingerprint(level);
    std::vector<std::pair<std::uint64_t, std::uint8_t>> rows;
    rows.reserve(distances.size());
    for (const PuzzleSolver::Distance& d : distances) {
        // Dead ends get their own byte and distances from 1 to kLongest are stored as they are.
        // The rest, 0 among them, are only counted in leftOut_.
        if (d.steps == PuzzleSolver::kDeadEnd)
            rows.emplace_back(KeyHash(d.key), kDeadEndByte);
        else if (d.steps >= 1 && d.steps <= kLongest)
            rows.emplace_back(KeyHash(d.key), static_cast<std::uint8_t>(d.steps));
        else
            ++table.leftOut_;
    }
    // Brings equal hashes side by side and gives the rising order Lookup needs.
    std::sort(rows.begin(), rows.end());
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t same = i + 1;
        while (same < rows.size() && rows[same].first == rows[i].first) ++same;
        // Boards that share a hash cannot be told apart, so none of them is kept and a hint for
        // them searches. Hashes 5, 7, 7, 9 leave 5 and 9 and add 2 to leftOut_.
        if (same - i == 1) {
            table.keys_.push_back(rows[i].first);
            table.steps_.push_back(rows[i].second);
        } else {
            table.leftOut_ += same - i;
        }
        i = same;
    }
    return table;
}

std::string HintTable::Bytes() const {
    std::string out(kMagic, sizeof kMagic);
    Put(out, kVersion, 4);
    Put(out, fingerprint_, 8);
    Put(out, keys_.size(), 4);
    out.reserve(kHeaderBytes + keys_.size() * (kKeyBytes + 1) + kChecksumBytes);
    // All keys come first, then all steps in the same order; Parse finds the steps at the header
    // plus six bytes per board.
    for (const std::uint64_t key : keys_) Put(out, key, kKeyBytes);
    out.append(reinterpret_cast<const char*>(steps_.data()), steps_.size());
    // Computed before Put appends anything, so it covers the header and the body but not itself.
    Put(out, Checksum(out), kChecksumBytes);
    return out;
}

std::optional<HintTable> HintTable::Parse(std::string_view bytes, const LevelFile::Data& level,
                                          std::string_view shownName) {
    const auto refuse = [&](const std::string& why) {
        engine::Log::Warning("[HintTable] " + std::string(shownName) + ": " + why + "; hints will search");
        return std::nullopt;
    };
    // The size is tested first, so the fixed reads of the header stay inside the bytes.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return refuse("not a hint table");
    if (const std::uint64_t version = Get(bytes, 4, 4); version != kVersion)
        return refuse("version " + std::to_string(version) + ", not " + std::to_string(kVersion));
    if (Get(bytes, 8, 8) != Fingerprint(level)) return refuse("made for another version of the puzzle");
    const std::uint64_t count = Get(bytes, 16, 4);
    // Checked before the count is used for sizes and allocation.
    if (count > kMostBoards) return refuse(std::to_string(count) + " boards, more than a table holds");
    // Three boards end at 20 + 3 * 7 = 41, and with the checksum the file must be exactly 49
    // bytes. That exact match keeps the reads below in range.
    const std::size_t bodyEnd = kHeaderBytes + count * (kKeyBytes + 1);
    if (bytes.size() != bodyEnd + kChecksumBytes)
        return refuse(std::to_string(bytes.size()) + " bytes, not the " + std::to_string(bodyEnd + kChecksumBytes) +
                      " its " + std::to_string(count) + " boards take");
    HintTable table;
    table.fingerprint_ = Fingerprint(level);
    table.keys_.resize(count);
    table.steps_.resize(count);
    const std::size_t stepsAt = kHeaderBytes + count * kKeyBytes;
    for (std::size_t i = 0; i < count; ++i) {
        table.keys_[i] = Get(bytes, kHeaderBytes + i * kKeyBytes, kKeyBytes);
        // Equal neighbours are refused as well, since each hash may stand only once.
        if (i > 0 && table.keys_[i] <= table.keys_[i - 1]) return refuse("boards out of order");
        table.steps_[i] = static_cast<std::uint8_t>(bytes[stepsAt + i]);
        // WalkTable counts down to 1 and takes a win from there, so a stored 0 would have no
        // meaning.
        if (table.steps_[i] == 0) return refuse("a board at distance 0");
    }
    if (Get(bytes, bodyEnd, kChecksumBytes) != Checksum(bytes.substr(0, bodyEnd)))
        return refuse("its checksum does not match its boards");
    return table;
}

std::string HintTable::PathFor(const std::string& levelName) { return kFolder + levelName + kExtension; }

std::shared_ptr<const HintTable> HintTable::Load(const LevelFile::Data& level, Found* found) {
    // Sets the outcome, if the caller asked for it, and gives the null that Load returns.
    const auto tell = [&](Found what) {
        if (found) *found = what;
        return nullptr;
    };
    const std::string path = PathFor(level.name);
    // A name that cannot be a resource path has no table (and is not logged each time it is asked for).
    if (!engine::FileIO::IsPlainFileName(level.name) || !engine::Resources::IsSafePath(path)) return tell(Found::Absent);
    const std::optional<std::string> bytes = engine::Resources::LoadText(path);
    if (!bytes) return tell(Found::Absent);
    std::optional<HintTable> table = Parse(*bytes, level, path);
    // Refused means bytes were there but Parse turned them down; a file that cannot be loaded is
    // Absent.
    if (!table) return tell(Found::Refused);
    if (found) *found = Found::Loaded;
    return std::make_shared<const HintTable>(std::move(*table));
}

// Finds the hash by halving the sorted keys and reads the step byte at the same index. A hash that
// is not there gives the default answer.
HintTable::Answer HintTable::Lookup(std::string_view key) const {
    const std::uint64_t hash = KeyHash(key);
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), hash);
    if (at == keys_.end() || *at != hash) return {};
    const std::uint8_t steps = steps_[static_cast<std::size_t>(at - keys_.begin())];
    if (steps == kDeadEndByte) return {Answer::Kind::DeadEnd, 0};
    return {Answer::Kind::Steps, steps};
}
