#pragma once
// Reads a .NET binary object graph (MS-NRBF, as BinaryFormatter writes it)
// into the NrbfValue model. Files come from disk and may be damaged or
// hostile: every length and count is checked against the bytes that are
// left before anything is read or allocated, and a file that does not make
// sense is refused with a reason instead of being half read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/storage/nrbf/NrbfValue.h"

namespace engine {

struct NrbfLimits {
    // Records nested inside records, and references followed from the root.
    int maxDepth = 64;
    // Class members plus array items in the whole file. A run of nulls costs
    // a few bytes on disk but one slot each in memory, so this is what keeps
    // a tiny file from asking for gigabytes.
    size_t maxSlots = size_t{1} << 18;
};

struct NrbfReadResult {
    bool ok = false;
    NrbfValue root;     // the graph's root object when ok
    std::string error;  // why the bytes were refused when not ok
    size_t end = 0;     // offset just past the end record when ok
};

namespace NrbfReader {

// Reads up to the end record; bytes after it are ignored (a save written
// over a longer old one leaves stale bytes behind it). Cyclic graphs and
// the class records without member types are refused.
NrbfReadResult Read(std::span<const uint8_t> bytes, const NrbfLimits& limits = {});

}  // namespace NrbfReader

}  // namespace engine
