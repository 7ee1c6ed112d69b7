/*
 * Builds, reads and compares the values of an object graph. The factories put a null, a primitive,
 * or a shared string, object or array into one variant, and the As methods hand it back, or
 * nothing when the kind does not match. Numbers pass through one 64-bit pattern, which the
 * factories zero-extend and IntegerValue turns back into a signed number. Comparison walks two
 * graphs in step, with a set of visited pairs shared by the whole walk.
 */
#include "engine/storage/nrbf/NrbfValue.h"

#include <cstring>
#include <limits>
#include <set>
#include <utility>

namespace engine {

bool IsValidNrbfPrimitiveType(uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

NrbfMemberType NrbfMemberType::Primitive(NrbfPrimitiveType type) {
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::Primitive;
    t.primitive = type;
    return t;
}

NrbfMemberType NrbfMemberType::String() {
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::String;
    return t;
}

// The defaults of the struct already mean Object, so nothing has to be set.
NrbfMemberType NrbfMemberType::Object() {
    return NrbfMemberType{};
}

NrbfMemberType NrbfMemberType::SystemClass(std::string className) {
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::SystemClass;
    t.className = std::move(className);
    return t;
}

NrbfMemberType NrbfMemberType::Class(std::string className, std::string libraryName) {
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::Class;
    t.className = std::move(className);
    t.libraryName = std::move(libraryName);
    return t;
}

NrbfMemberType NrbfMemberType::ObjectArray() {
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::ObjectArray;
    return t;
}

NrbfMemberType NrbfMemberType::StringArray() {
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::StringArray;
    return t;
}

NrbfMemberType NrbfMemberType::PrimitiveArray(NrbfPrimitiveType type) {
    NrbfMemberType t;
    t.binaryType = NrbfBinaryType::PrimitiveArray;
    t.primitive = type;
    return t;
}

// Compares just the fields that the kind uses. A leftover class name in a String type, for
// instance, does not make two types differ.
bool NrbfMemberType::operator==(const NrbfMemberType& other) const {
    if (binaryType != other.binaryType) return false;
    switch (binaryType) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            return primitive == other.primitive;
        case NrbfBinaryType::SystemClass:
            return className == other.className;
        case NrbfBinaryType::Class:
            return className == other.className && libraryName == other.libraryName;
        default:
            return true;  // the other kinds carry no extra information
    }
}

namespace {

// std::bit_cast is missing from the web toolchain's library.
template <typename To, typename From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    // Copying the bytes keeps the exact bit pattern; reading the value through a pointer of the
    // other type would be undefined behaviour.
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

// The bits must already be zero-extended from the width of the type, because equality compares all
// 64 of them.
NrbfValue MakePrimitive(NrbfPrimitiveType type, uint64_t bits) {
    NrbfPrimitive p;
    p.type = type;
    p.bits = bits;
    return NrbfValue::Primitive(std::move(p));
}

// Integer primitives as a signed 64-bit value; false for non-integers and for
// UInt64 values beyond its range.
bool IntegerValue(const NrbfPrimitive& p, int64_t& out) {
    switch (p.type) {
        case NrbfPrimitiveType::Byte: out = static_cast<uint8_t>(p.bits); return true;
        // Narrowing to the signed type first brings the sign back: bits 0xFF become -1 here, but
        // 255 in the Byte case.
        case NrbfPrimitiveType::SByte: out = static_cast<int8_t>(p.bits); return true;
        case NrbfPrimitiveType::Int16: out = static_cast<int16_t>(p.bits); return true;
        case NrbfPrimitiveType::UInt16: out = static_cast<uint16_t>(p.bits); return true;
        case NrbfPrimitiveType::Int32: out = static_cast<int32_t>(p.bits); return true;
        case NrbfPrimitiveType::UInt32: out = static_cast<uint32_t>(p.bits); return true;
        case NrbfPrimitiveType::Int64: out = static_cast<int64_t>(p.bits); return true;
        case NrbfPrimitiveType::UInt64:
            if (p.bits > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
            out = static_cast<int64_t>(p.bits);
            return true;
        default:
            return false;
    }
}

using PairSet = std::set<std::pair<const void*, const void*>>;

bool Equal(const NrbfValue& a, const NrbfValue& b, PairSet& seen);

// Members are compared by position, so two objects with the same members in another order are
// different. Names and declared types count as well as values.
bool EqualObjects(const NrbfObject& a, const NrbfObject& b, PairSet& seen) {
    if (a.className != b.className || a.libraryName != b.libraryName) return false;
    if (a.members.size() != b.members.size()) return false;
    for (size_t i = 0; i < a.members.size(); ++i) {
        const NrbfMember& x = a.members[i];
        const NrbfMember& y = b.members[i];
        // The first difference returns false all the way up and ends the walk. That is why a pair
        // found in the seen set can be taken as equal: had it differed, the walk would be over.
        if (x.name != y.name || !(x.type == y.type) || !Equal(x.value, y.value, seen)) return false;
    }
    return true;
}

bool EqualArrays(const NrbfArray& a, const NrbfArray& b, PairSet& seen) {
    if (!(a.itemType == b.itemType) || a.items.size() != b.items.size()) return false;
    for (size_t i = 0; i < a.items.size(); ++i) {
        if (!Equal(a.items[i], b.items[i], seen)) return false;
    }
    return true;
}

bool Equal(const NrbfValue& a, const NrbfValue& b, PairSet& seen) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case NrbfValue::Kind::Null: return true;
        // Type, bits and decimal text must all match. An Int32 5 therefore differs from an Int64
        // 5, and floats compare by pattern: 0.0 differs from -0.0, while a NaN equals one with the
        // same bits.
        case NrbfValue::Kind::Primitive: return *a.AsPrimitive() == *b.AsPrimitive();
        case NrbfValue::Kind::String: return *a.AsString() == *b.AsString();
        case NrbfValue::Kind::Object:
        case NrbfValue::Kind::Array: {
            // A pair already under comparison is assumed equal; that is what
            // makes the comparison end on cycles and stay linear on shared parts.
            if (!seen.insert({a.Identity(), b.Identity()}).second) return true;
            if (a.kind() == NrbfValue::Kind::Object) return EqualObjects(*a.AsObject(), *b.AsObject(), seen);
            return EqualArrays(*a.AsArray(), *b.AsArray(), seen);
        }
    }
    return false;
}

}  // namespace

NrbfValue NrbfValue::Primitive(NrbfPrimitive primitive) {
    NrbfValue v;
    v.data_ = std::move(primitive);
    return v;
}

NrbfValue NrbfValue::Bool(bool value) { return MakePrimitive(NrbfPrimitiveType::Boolean, value ? 1 : 0); }
NrbfValue NrbfValue::Byte(uint8_t value) { return MakePrimitive(NrbfPrimitiveType::Byte, value); }
NrbfValue NrbfValue::Char(char32_t codePoint) { return MakePrimitive(NrbfPrimitiveType::Char, codePoint); }
NrbfValue NrbfValue::Int16(int16_t value) {
    // The step through the unsigned type zero-extends: -1 is stored as 0xFFFF. A direct conversion
    // to 64 bits would set the upper bits too, and the value would no longer equal one built from
    // the two wire bytes.
    return MakePrimitive(NrbfPrimitiveType::Int16, static_cast<uint16_t>(value));
}
NrbfValue NrbfValue::Int32(int32_t value) {
    return MakePrimitive(NrbfPrimitiveType::Int32, static_cast<uint32_t>(value));
}
NrbfValue NrbfValue::Int64(int64_t value) {
    return MakePrimitive(NrbfPrimitiveType::Int64, static_cast<uint64_t>(value));
}
NrbfValue NrbfValue::UInt32(uint32_t value) { return MakePrimitive(NrbfPrimitiveType::UInt32, value); }
NrbfValue NrbfValue::UInt64(uint64_t value) { return MakePrimitive(NrbfPrimitiveType::UInt64, value); }
NrbfValue NrbfValue::Single(float value) {
    return MakePrimitive(NrbfPrimitiveType::Single, BitCast<uint32_t>(value));
}
NrbfValue NrbfValue::Double(double value) {
    return MakePrimitive(NrbfPrimitiveType::Double, BitCast<uint64_t>(value));
}

// The text is kept as given and the bits stay 0, so \"1.0\" and \"1.00\" are different values.
NrbfValue NrbfValue::Decimal(std::string text) {
    NrbfPrimitive p;
    p.type = NrbfPrimitiveType::Decimal;
    p.decimal = std::move(text);
    return Primitive(std::move(p));
}

NrbfValue NrbfValue::String(std::string text) {
    NrbfValue v;
    // Each call makes an instance of its own, so two equal texts have different identities. Copy
    // the NrbfValue to share one string between several places in a graph.
    v.data_ = std::make_shared<const std::string>(std::move(text));
    return v;
}

NrbfValue NrbfValue::Object(std::shared_ptr<NrbfObject> object) {
    NrbfValue v;
    // An empty pointer gives a null value. Stored as it is, it would report the kind Object while
    // AsObject returned nullptr, and the comparison would dereference it.
    if (object) v.data_ = std::move(object);
    return v;
}

NrbfValue NrbfValue::Array(std::shared_ptr<NrbfArray> array) {
    NrbfValue v;
    if (array) v.data_ = std::move(array);
    return v;
}

const std::string* NrbfValue::AsString() const {
    auto* s = std::get_if<std::shared_ptr<const std::string>>(&data_);
    return s ? s->get() : nullptr;
}

const NrbfObject* NrbfValue::AsObject() const {
    auto* o = std::get_if<std::shared_ptr<NrbfObject>>(&data_);
    return o ? o->get() : nullptr;
}

// Copies of a value share the object, so a change made through this pointer shows in all places of
// the graph that refer to it.
NrbfObject* NrbfValue::AsObject() {
    auto* o = std::get_if<std::shared_ptr<NrbfObject>>(&data_);
    return o ? o->get() : nullptr;
}

// Compares the class name alone; the library name is not looked at.
const NrbfObject* NrbfValue::AsObject(std::string_view className) const {
    const NrbfObject* o = AsObject();
    return o && o->className == className ? o : nullptr;
}

const NrbfArray* NrbfValue::AsArray() const {
    auto* a = std::get_if<std::shared_ptr<NrbfArray>>(&data_);
    return a ? a->get() : nullptr;
}

// As with AsObject, edits reach the one array that the copies of this value share.
NrbfArray* NrbfValue::AsArray() {
    auto* a = std::get_if<std::shared_ptr<NrbfArray>>(&data_);
    return a ? a->get() : nullptr;
}

std::optional<int64_t> NrbfValue::AsInt64() const {
    const NrbfPrimitive* p = AsPrimitive();
    int64_t v = 0;
    if (!p || !IntegerValue(*p, v)) return std::nullopt;
    return v;
}

// Narrows by value and not by declared type: an Int64 holding 5 gives 5, while a UInt32 holding
// 4000000000 gives nothing.
std::optional<int32_t> NrbfValue::AsInt32() const {
    std::optional<int64_t> v = AsInt64();
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*v);
}

// Only a Boolean counts; a Byte or Int32 holding 1 gives nothing.
std::optional<bool> NrbfValue::AsBool() const {
    const NrbfPrimitive* p = AsPrimitive();
    if (!p || p->type != NrbfPrimitiveType::Boolean) return std::nullopt;
    return p->bits != 0;
}

std::optional<double> NrbfValue::AsDouble() const {
    const NrbfPrimitive* p = AsPrimitive();
    if (!p) return std::nullopt;
    if (p->type == NrbfPrimitiveType::Double) return BitCast<double>(p->bits);
    if (p->type == NrbfPrimitiveType::Single) {
        // The pattern of a Single sits in the low 32 bits, so it must be cut to 32 bits before it
        // is read as a float. Widening to double is exact.
        return static_cast<double>(BitCast<float>(static_cast<uint32_t>(p->bits)));
    }
    return std::nullopt;
}

// The address stays unique only while the instance is alive, so keep the graph alive as long as
// identities are held.
const void* NrbfValue::Identity() const {
    if (auto* s = std::get_if<std::shared_ptr<const std::string>>(&data_)) return s->get();
    if (auto* o = std::get_if<std::shared_ptr<NrbfObject>>(&data_)) return o->get();
    if (auto* a = std::get_if<std::shared_ptr<NrbfArray>>(&data_)) return a->get();
    return nullptr;
}

bool NrbfValue::operator==(const NrbfValue& other) const {
    // The set starts empty for each comparison, because its pairs are addresses that hold just for
    // the graphs of this one walk.
    PairSet seen;
    return Equal(*this, other, seen);
}

// Searches from the front, so the first of several members with the same name wins. The pointer
// aims into the members vector, and adding a member may leave it dangling.
const NrbfValue* NrbfObject::Find(std::string_view memberName) const {
    for (const NrbfMember& m : members) {
        if (m.name == memberName) return &m.value;
    }
    return nullptr;
}

NrbfValue* NrbfObject::Find(std::string_view memberName) {
    for (NrbfMember& m : members) {
        if (m.name == memberName) return &m.value;
    }
    return nullptr;
}

// Appends without looking for an existing member of that name. The order of the calls matters, as
// it becomes the order of comparison and of writing. Returning the object lets calls be chained.
NrbfObject& NrbfObject::Add(std::string name, NrbfMemberType type, NrbfValue value) {
    members.push_back(NrbfMember{std::move(name), std::move(type), std::move(value)});
    return *this;
}

}  // namespace engine
