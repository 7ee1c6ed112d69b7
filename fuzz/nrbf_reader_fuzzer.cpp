// libFuzzer entry for the binary object-graph reader and the save file on top
// of it: any bytes must read or be refused without a fault, and whatever is
// read must survive being written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/storage/nrbf/NrbfReader.h"
#include "engine/storage/nrbf/NrbfWriter.h"
#include "game/progress/PuzzleData.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const engine::NrbfReadResult read = engine::NrbfReader::Read(bytes);
    if (read.ok) {
        Check(read.end <= size);
        // Trailing bytes never change what is read.
        const engine::NrbfReadResult prefix = engine::NrbfReader::Read(bytes.first(read.end));
        Check(prefix.ok && prefix.root == read.root);

        const engine::NrbfWriteResult written = engine::NrbfWriter::Write(read.root);
        Check(written.ok);
        const engine::NrbfReadResult again = engine::NrbfReader::Read(written.bytes);
        Check(again.ok && again.end == written.bytes.size());
        Check(again.root == read.root);
        // What we write, we write the same way every time.
        const engine::NrbfWriteResult rewritten = engine::NrbfWriter::Write(again.root);
        Check(rewritten.ok && rewritten.bytes == written.bytes);
    } else {
        Check(!read.error.empty());
    }

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<PuzzleData> save = PuzzleData::Deserialize(text);
    // A save is a graph first.
    if (save) Check(read.ok);
    if (save) {
        const std::optional<std::string> out = save->Serialize();
        Check(out.has_value());
        const std::optional<PuzzleData> back = PuzzleData::Deserialize(*out);
        Check(back && *back == *save);
    }
    return 0;
}
