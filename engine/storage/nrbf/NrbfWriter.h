#pragma once
// Writes an NrbfValue graph as a .NET binary object graph (MS-NRBF) laid out
// the way BinaryFormatter lays it out, so .NET can load what we save: ids
// counted from 1 in the order objects are met, libraries declared just before
// the first record that needs them, strings written where they are first
// used, other objects written after the object that refers to them (breadth
// first), a repeated class described once and then named by ClassWithId,
// single nulls in class members and null runs in arrays.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/nrbf/NrbfValue.h"

namespace engine {

struct NrbfWriteResult {
    bool ok = false;
    std::vector<uint8_t> bytes;
    std::string error;  // why the graph cannot be written when not ok
};

namespace NrbfWriter {

// The root must be a class object, an array or a string. Every member and
// item must fit its declared type (a string member holds a string or null,
// a primitive member a primitive of exactly that type, and so on).
NrbfWriteResult Write(const NrbfValue& root);

}  // namespace NrbfWriter

}  // namespace engine
