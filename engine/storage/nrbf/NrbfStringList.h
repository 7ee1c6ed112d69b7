#pragma once
// .NET's List<string> as BinaryFormatter stores it: a system class named with
// the full mscorlib-qualified generic argument, whose members are _items (a
// string array as long as the list's capacity, null past the count), _size
// and _version (32-bit integers).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/nrbf/NrbfValue.h"

namespace engine {

namespace NrbfStringList {

inline constexpr std::string_view kClassName =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// The declared type of a class member that holds such a list.
NrbfMemberType MemberType();

// The capacity List<T> reaches when `count` items are added one by one to
// an empty list: 0, then 4, doubling as needed.
int32_t GrownCapacity(size_t count);

// A list of new strings, laid out as if built by adding them one by one
// (capacity GrownCapacity, _version the number of items).
NrbfValue Make(const std::vector<std::string>& items);
// A list of the given values (strings or nulls, shared as they are), with
// an explicit capacity (raised to the count when smaller) and version.
NrbfValue Make(std::vector<NrbfValue> items, int32_t capacity, int32_t version);

// The first _size items of a List<string> read from a file. Nothing, with
// a reason in *error, when the value is not such a list, is inconsistent
// (_size beyond the array) or holds a null item.
std::optional<std::vector<std::string>> Read(const NrbfValue& list, std::string* error = nullptr);

}  // namespace NrbfStringList

}  // namespace engine
