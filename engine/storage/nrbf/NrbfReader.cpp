/*
 * Reads a serialized binary object graph in two passes. Parser first takes the records in stream
 * order and files each object as a Node under its id, keeping references as plain ids because
 * their targets may come later. Only after the end record does Resolve walk from the root id,
 * check each value against its declared type and build the NrbfValue result. Cursor does all the
 * byte reading and keeps the first error, while failures travel back as false or null until Run
 * puts that error in the result.
 */
#include "engine/storage/nrbf/NrbfReader.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Rec = NrbfRecordType;

// Taking int64_t lets one helper print ids, counts and byte codes; a uint8_t comes out as digits,
// not as a character.
std::string Num(int64_t n) { return std::to_string(n); }

// A bounds-checked reader over bytes it does not own, so the span must outlive it. pos_ moves only
// after a check against left(), which keeps it within the span and keeps the subtraction in left()
// from wrapping.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t pos() const { return pos_; }
    size_t left() const { return bytes_.size() - pos_; }
    const std::string& error() const { return error_; }

    // Parse errors carry the offset where reading stopped; graph errors don't.
    bool Fail(const std::string& why) {
        // The first message wins, so the cause closest to the failure survives while callers
        // unwind. The result is false in each case, which lets callers write "return Fail(...)".
        if (error_.empty()) error_ = why + " (at byte " + Num(static_cast<int64_t>(pos_)) + ")";
        return false;
    }
    bool FailGraph(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }

    bool Need(size_t n, const char* what) {
        // Comparing with what is left avoids pos_ + n, which could wrap for a huge n.
        if (left() >= n) return true;
        return Fail(std::string("file ends inside ") + what);
    }

    bool U8(uint8_t& out, const char* what) {
        if (!Need(1, what)) return false;
        out = bytes_[pos_++];
        return true;
    }

    bool Uint(size_t size, uint64_t& out, const char* what) {
        if (!Need(size, what)) return false;
        out = 0;
        // Lowest byte first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 300. The result has 64 bits,
        // so size must be at most 8.
        for (size_t i = 0; i < size; ++i) out |= uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += size;
        return true;
    }

    bool I32(int32_t& out, const char* what) {
        uint64_t v = 0;
        if (!Uint(4, v, what)) return false;
        // Narrowing to 32 bits first lets FF FF FF FF become -1 instead of staying 4294967295.
        out = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }

    // LengthPrefixedString: a 7-bit varint byte count (1 to 5 bytes, at most
    // 2^31-1) followed by that many bytes of UTF-8.
    bool String(std::string& out, const char* what) {
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            uint8_t b = 0;
            if (!U8(b, what)) return false;
            // The fifth byte supplies bits 28 to 30, so only 0 to 7 are possible. A set
            // continuation bit is also above 7, so this check ends the loop after five bytes at
            // the latest.
            if (i == 4 && b > 0x07) return Fail(std::string("length prefix of ") + what + " is too large");
            // Seven bits per byte, lowest group first: AC 02 gives 0x2C | (2 << 7) = 44 + 256 =
            // 300.
            length |= uint32_t{b & 0x7Fu} << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        // Checked before the copy, so a false length cannot cause a large allocation.
        if (length > left()) {
            return Fail(std::string(what) + " of " + Num(length) + " bytes runs past the end (" +
                        Num(static_cast<int64_t>(left())) + " left)");
        }
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return true;
    }

    // A Char is one UTF-8 encoded character.
    bool Utf8Char(uint64_t& out) {
        uint8_t lead = 0;
        if (!U8(lead, "a char")) return false;
        // The lead byte tells how many continuation bytes follow and gives the top bits of the
        // code point.
        size_t extra = 0;
        uint32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07u;
        } else {
            return Fail("bad UTF-8 lead byte in a char");
        }
        for (size_t i = 0; i < extra; ++i) {
            uint8_t b = 0;
            if (!U8(b, "a char")) return false;
            if ((b & 0xC0) != 0x80) return Fail("bad UTF-8 continuation byte in a char");
            // Each continuation byte adds six bits: E2 82 AC starts with 2, then becomes 0x82,
            // then 0x20AC.
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // Needed because the four-byte form has room for values up to 0x1FFFFF.
        if (cp > 0x10FFFF) return Fail("char beyond U+10FFFF");
        out = cp;
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    std::string error_;
};

// What a class record declares; ClassWithId records reuse it.
struct ClassMeta {
    std::string name;
    // Stays empty for system class records, which name no library.
    std::string libraryName;
    // Runs parallel to memberTypes: index i in both describes slot i of each object that uses this
    // layout.
    std::vector<std::string> memberNames;
    std::vector<NrbfMemberType> memberTypes;
};

// One member value or array item before references are resolved.
struct Slot {
    // The kind decides which field counts: ref for Ref, primitive for Primitive, neither for Null.
    enum class Kind : uint8_t { Null, Primitive, Ref };
    Kind kind = Kind::Null;
    int32_t ref = 0;
    NrbfPrimitive primitive;
};

// A record that carries an object id.
struct Node {
    enum class Kind : uint8_t { String, Object, Array };
    // Resolve moves a node from Fresh to Busy while its contents are being resolved, then to Done
    // once value is complete. Meeting a Busy node again means the graph has a cycle.
    enum class State : uint8_t { Fresh, Busy, Done };
    Kind kind = Kind::String;
    State state = State::Fresh;
    // Which fields are used depends on kind: text for strings, meta and slots for objects,
    // itemType and slots for arrays. value is filled in by Resolve.
    std::string text;
    std::shared_ptr<const ClassMeta> meta;
    NrbfMemberType itemType;
    std::vector<Slot> slots;
    NrbfValue value;
};

// Smallest encoding of each primitive, used to bound counts before reading.
size_t MinPrimitiveSize(NrbfPrimitiveType t) {
    // For the types listed here this is the exact size as well, and ReadPrimitive uses it as the
    // number of bytes to read. Char and Decimal vary in length, so for them 1 is only the lower
    // bound.
    switch (t) {
        case NrbfPrimitiveType::Int16:
        case NrbfPrimitiveType::UInt16: return 2;
        case NrbfPrimitiveType::Int32:
        case NrbfPrimitiveType::UInt32:
        case NrbfPrimitiveType::Single: return 4;
        case NrbfPrimitiveType::Int64:
        case NrbfPrimitiveType::UInt64:
        case NrbfPrimitiveType::Double:
        case NrbfPrimitiveType::TimeSpan:
        case NrbfPrimitiveType::DateTime: return 8;
        default: return 1;  // Boolean, Byte, SByte, Char, Decimal
    }
}

const char* BinaryTypeName(NrbfBinaryType t) {
    switch (t) {
        case NrbfBinaryType::Primitive: return "primitive";
        case NrbfBinaryType::String: return "string";
        case NrbfBinaryType::Object: return "object";
        case NrbfBinaryType::SystemClass:
        case NrbfBinaryType::Class: return "class object";
        case NrbfBinaryType::ObjectArray: return "object array";
        case NrbfBinaryType::StringArray: return "string array";
        case NrbfBinaryType::PrimitiveArray: return "primitive array";
    }
    return "value";
}

// Good for one parse, since the tables and counters only grow. It keeps a reference to the limits,
// which must stay alive until Run returns.
class Parser {
public:
    Parser(std::span<const uint8_t> bytes, const NrbfLimits& limits) : in_(bytes), limits_(limits) {}

    NrbfReadResult Run() {
        NrbfReadResult result;
        int32_t rootId = 0;
        // The order is essential: the header yields the root id, the records fill nodes_, and only
        // then can references be followed.
        if (!ReadHeader(rootId) || !ReadRecords() || !Resolve(rootId, 0, result.root)) {
            result.error = in_.error();
            // A failed read hands out an empty root, not a partly built graph.
            result.root = NrbfValue();
            return result;
        }
        result.ok = true;
        result.end = end_;
        return result;
    }

private:
    bool ReadHeader(int32_t& rootId) {
        uint8_t type = 0;
        if (!in_.U8(type, "the header")) return false;
        if (type != static_cast<uint8_t>(Rec::SerializedStreamHeader)) {
            return in_.Fail("not a binary object graph: no header record");
        }
        int32_t headerId = 0, major = 0, minor = 0;
        // headerId is read only to move past it; its value is not checked.
        if (!in_.I32(rootId, "the header") || !in_.I32(headerId, "the header") ||
            !in_.I32(major, "the header") || !in_.I32(minor, "the header")) {
            return false;
        }
        if (major != 1 || minor != 0) {
            return in_.Fail("unsupported format version " + Num(major) + "." + Num(minor));
        }
        return true;
    }

    bool ReadRecords() {
        for (;;) {
            uint8_t type = 0;
            if (!in_.U8(type, "the records (no end record)")) return false;
            if (type == static_cast<uint8_t>(Rec::MessageEnd)) break;
            if (type == static_cast<uint8_t>(Rec::BinaryLibrary)) {
                if (!ReadLibrary()) return false;
                continue;
            }
            // The id is not needed here, because the record has already filed itself in nodes_.
            // Top-level records start at depth 1.
            int32_t id = 0;
            if (!ReadObjectRecord(type, 1, id)) return false;
        }
        // The offset just past the end record; bytes after it are not looked at.
        end_ = in_.pos();
        return true;
    }

    bool ReadLibrary() {
        int32_t id = 0;
        std::string name;
        if (!in_.I32(id, "a library record") || !in_.String(name, "a library name")) return false;
        if (id == 0) return in_.Fail("library id 0");
        if (name.empty()) return in_.Fail("empty library name");
        // emplace keeps the existing entry when the id is taken, and its false flag reveals the
        // duplicate.
        if (!libraries_.emplace(id, std::move(name)).second) {
            return in_.Fail("library " + Num(id) + " is defined twice");
        }
        return true;
    }

    bool LibraryName(int32_t id, std::string& out) {
        // Looks only at libraries read so far, so a library record must come before the first
        // class that names it.
        auto it = libraries_.find(id);
        if (it == libraries_.end()) return in_.Fail("reference to unknown library " + Num(id));
        out = it->second;
        return true;
    }

    bool TakeSlots(int64_t count) {
        // slots_ never exceeds maxSlots, so this subtraction cannot wrap, while adding first
        // could. With a limit of 100 and 90 taken, 10 more are accepted and 11 are refused. The
        // total covers the whole stream, not one record.
        if (count < 0 || static_cast<uint64_t>(count) > limits_.maxSlots - slots_) {
            return in_.Fail("more than " + Num(static_cast<int64_t>(limits_.maxSlots)) +
                            " members and array items");
        }
        slots_ += static_cast<size_t>(count);
        return true;
    }

    // nodes_ owns the node, and the returned pointer stays valid while nested records add more.
    // Classes and arrays register before reading their contents, so a nested record that reuses
    // the id is refused. Null means the error is already set.
    Node* Register(int32_t id, Node::Kind kind) {
        if (id == 0) {
            in_.Fail("object id 0");
            return nullptr;
        }
        auto node = std::make_unique<Node>();
        node->kind = kind;
        Node* raw = node.get();
        if (!nodes_.emplace(id, std::move(node)).second) {
            in_.Fail("object " + Num(id) + " is defined twice");
            return nullptr;
        }
        return raw;
    }

    // A record that defines an object: class, array or string.
    bool ReadObjectRecord(uint8_t type, int depth, int32_t& id) {
        // Nested records come back here through ReadClass or ReadArray and ReadValue, so this
        // limit also bounds the call stack.
        if (depth > limits_.maxDepth) {
            return in_.Fail("records nested deeper than " + Num(limits_.maxDepth));
        }
        switch (static_cast<Rec>(type)) {
            case Rec::ClassWithId:
            case Rec::SystemClassWithMembersAndTypes:
            case Rec::ClassWithMembersAndTypes: return ReadClass(static_cast<Rec>(type), depth, id);
            case Rec::SystemClassWithMembers:
            case Rec::ClassWithMembers:
                return in_.Fail("class records without member types are not supported");
            case Rec::BinaryObjectString: {
                std::string text;
                if (!in_.I32(id, "a string record") || !in_.String(text, "a string")) return false;
                Node* node = Register(id, Node::Kind::String);
                if (!node) return false;
                node->text = std::move(text);
                return true;
            }
            case Rec::BinaryArray:
            case Rec::ArraySinglePrimitive:
            case Rec::ArraySingleObject:
            case Rec::ArraySingleString: return ReadArray(static_cast<Rec>(type), depth, id);
            default: break;
        }
        // Known records that do not define an object, such as nulls and references, get a
        // different message from codes that mean nothing.
        if (type <= static_cast<uint8_t>(Rec::ArraySingleString) || type == static_cast<uint8_t>(Rec::MethodCall) ||
            type == static_cast<uint8_t>(Rec::MethodReturn)) {
            return in_.Fail("record type " + Num(type) + " is not expected here");
        }
        return in_.Fail("unknown record type " + Num(type));
    }

    bool ClassName(std::string& out) {
        if (!in_.String(out, "a class name")) return false;
        if (out.empty()) return in_.Fail("empty class name");
        return true;
    }

    // The extra information some member kinds carry after the kind bytes.
    bool ReadTypeInfo(uint8_t code, NrbfMemberType& out) {
        // The range is checked before the cast, so the switch sees only known kinds. Kinds that
        // reach its default carry no extra bytes.
        if (code > static_cast<uint8_t>(NrbfBinaryType::PrimitiveArray)) {
            return in_.Fail("unknown member type " + Num(code));
        }
        out.binaryType = static_cast<NrbfBinaryType>(code);
        switch (out.binaryType) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray: {
                uint8_t p = 0;
                if (!in_.U8(p, "a member type")) return false;
                if (!IsValidNrbfPrimitiveType(p)) return in_.Fail("unknown primitive type " + Num(p));
                out.primitive = static_cast<NrbfPrimitiveType>(p);
                return true;
            }
            case NrbfBinaryType::SystemClass: return ClassName(out.className);
            case NrbfBinaryType::Class: {
                int32_t library = 0;
                // The && chain follows the byte order: class name first, then library id.
                return ClassName(out.className) && in_.I32(library, "a member type") &&
                       LibraryName(library, out.libraryName);
            }
            default: return true;
        }
    }

    bool ReadClass(Rec type, int depth, int32_t& id) {
        std::shared_ptr<const ClassMeta> meta;
        // This short form carries only its own id and the id of an earlier object whose class
        // record gave the layout. That record must already have been read.
        if (type == Rec::ClassWithId) {
            int32_t metadataId = 0;
            if (!in_.I32(id, "a class record") || !in_.I32(metadataId, "a class record")) return false;
            auto it = metas_.find(metadataId);
            if (it == metas_.end()) return in_.Fail("class metadata " + Num(metadataId) + " not found");
            meta = it->second;
        } else {
            auto m = std::make_shared<ClassMeta>();
            int32_t count = 0;
            if (!in_.I32(id, "a class record") || !ClassName(m->name) ||
                !in_.I32(count, "a class record")) {
                return false;
            }
            // Each member needs at least a name byte and a kind byte.
            if (count < 0 || static_cast<uint64_t>(count) > in_.left() / 2) {
                return in_.Fail("member count " + Num(count) + " does not fit in the bytes left");
            }
            m->memberNames.resize(static_cast<size_t>(count));
            m->memberTypes.resize(static_cast<size_t>(count));
            for (std::string& name : m->memberNames) {
                if (!in_.String(name, "a member name")) return false;
            }
            // All kind bytes come first and the extra information follows in the same order, so
            // the codes must be held until the whole run is read.
            std::vector<uint8_t> codes(static_cast<size_t>(count));
            for (uint8_t& code : codes) {
                if (!in_.U8(code, "the member types")) return false;
            }
            for (size_t i = 0; i < codes.size(); ++i) {
                if (!ReadTypeInfo(codes[i], m->memberTypes[i])) return false;
            }
            if (type == Rec::ClassWithMembersAndTypes) {
                int32_t library = 0;
                if (!in_.I32(library, "a class record") || !LibraryName(library, m->libraryName)) return false;
            }
            // Stored before the member values are read, so an object nested inside this one can
            // already reuse the layout, as in a list whose nodes hold the next node.
            if (!metas_.emplace(id, m).second) return in_.Fail("class metadata " + Num(id) + " is defined twice");
            meta = std::move(m);
        }
        const size_t count = meta->memberTypes.size();
        // Each member value takes at least one byte, since runs of nulls are refused in classes.
        // The short form needs this check most, having skipped the one on the member count.
        if (count > in_.left()) return in_.Fail("class record of " + Num(static_cast<int64_t>(count)) +
                                                " members runs past the end");
        if (!TakeSlots(static_cast<int64_t>(count))) return false;
        Node* node = Register(id, Node::Kind::Object);
        if (!node) return false;
        node->meta = meta;
        // Sized once and not grown later, so the reference to slots[i] stays valid while nested
        // records are read.
        node->slots.resize(count);
        for (size_t i = 0; i < count; ++i) {
            // The null pointer tells ReadValue that a run of nulls is an error here.
            if (!ReadValue(meta->memberTypes[i], depth, node->slots[i], nullptr)) return false;
        }
        return true;
    }

    bool ReadArray(Rec type, int depth, int32_t& id) {
        NrbfMemberType itemType;
        int32_t length = 0;
        if (!in_.I32(id, "an array record")) return false;
        // Each record form is reduced to an item type and a length; from there on all arrays are
        // read alike.
        switch (type) {
            case Rec::ArraySingleString:
                itemType = NrbfMemberType::String();
                if (!in_.I32(length, "an array record")) return false;
                break;
            case Rec::ArraySingleObject:
                itemType = NrbfMemberType::Object();
                if (!in_.I32(length, "an array record")) return false;
                break;
            case Rec::ArraySinglePrimitive: {
                uint8_t p = 0;
                if (!in_.I32(length, "an array record") || !in_.U8(p, "an array record")) return false;
                if (!IsValidNrbfPrimitiveType(p)) return in_.Fail("unknown primitive type " + Num(p));
                itemType = NrbfMemberType::Primitive(static_cast<NrbfPrimitiveType>(p));
                break;
            }
            default: {  // BinaryArray
                uint8_t shape = 0, code = 0;
                int32_t rank = 0;
                if (!in_.U8(shape, "an array record") || !in_.I32(rank, "an array record")) return false;
                // Single (0) and jagged (1) arrays of rank 1; no lower bounds follow.
                if (shape > 1 || rank != 1) return in_.Fail("only one-dimensional arrays are supported");
                if (!in_.I32(length, "an array record") || !in_.U8(code, "an array record") ||
                    !ReadTypeInfo(code, itemType)) {
                    return false;
                }
                break;
            }
        }
        if (length < 0) return in_.Fail("negative array length " + Num(length));
        if (itemType.binaryType == NrbfBinaryType::Primitive) {
            // Three Double items need 3 * 8 = 24 bytes. The 64-bit product cannot overflow, as a
            // length below 2^31 is multiplied by at most 8.
            const uint64_t need = static_cast<uint64_t>(length) * MinPrimitiveSize(itemType.primitive);
            if (need > in_.left()) return in_.Fail("array of " + Num(length) + " items runs past the end");
        } else if (length > 0 && in_.left() == 0) {
            // One record can stand for many nulls, so the bytes left say little about how many
            // such items may follow. At least one byte is required, and TakeSlots bounds the rest.
            return in_.Fail("file ends inside an array");
        }
        if (!TakeSlots(length)) return false;
        Node* node = Register(id, Node::Kind::Array);
        if (!node) return false;
        node->itemType = itemType;
        // Only primitive lengths have been checked against the bytes left. Other arrays grow as
        // records arrive, so a large declared length reserves nothing in advance.
        if (itemType.binaryType == NrbfBinaryType::Primitive) node->slots.reserve(static_cast<size_t>(length));
        int32_t filled = 0;
        while (filled < length) {
            Slot slot;
            // Stays 0 unless ReadValue meets a run of nulls.
            int32_t nullRun = 0;
            if (!ReadValue(itemType, depth, slot, &nullRun)) return false;
            // With length 10 and 7 items filled, a run of 3 fits and a run of 4 is refused. A
            // single value leaves nullRun at 0 and passes.
            if (nullRun > length - filled) {
                return in_.Fail("run of " + Num(nullRun) + " nulls overflows an array of " + Num(length));
            }
            const int32_t count = nullRun > 0 ? nullRun : 1;
            // A run appends that many copies of the same Null slot; a single value is appended
            // once.
            node->slots.insert(node->slots.end(), static_cast<size_t>(count), slot);
            filled += count;
        }
        return true;
    }

    bool ReadPrimitive(NrbfPrimitiveType type, NrbfPrimitive& out) {
        // Numbers are kept as raw bits widened with zeros, so an Int16 of -1 is stored as 0xFFFF
        // and type is needed to read it back. A Decimal is kept as its text.
        out.type = type;
        switch (type) {
            case NrbfPrimitiveType::Char: return in_.Utf8Char(out.bits);
            case NrbfPrimitiveType::Decimal: return in_.String(out.decimal, "a decimal");
            case NrbfPrimitiveType::Boolean:
                if (!in_.Uint(1, out.bits, "a value")) return false;
                // Any nonzero byte becomes 1, so equal booleans have equal bits.
                out.bits = out.bits != 0;
                return true;
            default: return in_.Uint(MinPrimitiveSize(type), out.bits, "a value");
        }
    }

    // One member value or array item of the declared type. nullRun is given
    // only for array items, where runs of nulls may share a record.
    bool ReadValue(const NrbfMemberType& type, int depth, Slot& out, int32_t* nullRun) {
        // A declared primitive has no record code in front: its bytes follow directly.
        if (type.binaryType == NrbfBinaryType::Primitive) {
            out.kind = Slot::Kind::Primitive;
            return ReadPrimitive(type.primitive, out.primitive);
        }
        for (;;) {
            uint8_t code = 0;
            if (!in_.U8(code, "a member value")) return false;
            switch (static_cast<Rec>(code)) {
                case Rec::BinaryLibrary:
                    // A library may come just before the record that first needs it.
                    if (!ReadLibrary()) return false;
                    // Inside the switch this restarts the loop, so the next byte is taken as a new
                    // record code.
                    continue;
                case Rec::ObjectNull: out.kind = Slot::Kind::Null; return true;
                case Rec::ObjectNullMultiple256:
                case Rec::ObjectNullMultiple: {
                    if (!nullRun) return in_.Fail("a run of nulls outside an array");
                    int32_t count = 0;
                    if (code == static_cast<uint8_t>(Rec::ObjectNullMultiple256)) {
                        uint8_t small = 0;
                        if (!in_.U8(small, "a null run")) return false;
                        count = small;
                    } else if (!in_.I32(count, "a null run")) {
                        return false;
                    }
                    // A zero must not get through: ReadArray takes a nullRun of 0 as one ordinary
                    // value and would add an item.
                    if (count < 1) return in_.Fail("run of " + Num(count) + " nulls");
                    *nullRun = count;
                    out.kind = Slot::Kind::Null;
                    return true;
                }
                case Rec::MemberReference:
                    out.kind = Slot::Kind::Ref;
                    // Only the id is noted. Whether such an object exists is checked in Resolve,
                    // since it may be defined further on.
                    if (!in_.I32(out.ref, "a reference")) return false;
                    if (out.ref == 0) return in_.Fail("reference to object id 0");
                    return true;
                // A primitive that names its own type. ResolveSlot accepts it later only where the
                // declared type is object, as plain primitive members never get this far.
                case Rec::MemberPrimitiveTyped: {
                    uint8_t p = 0;
                    if (!in_.U8(p, "a typed primitive")) return false;
                    if (!IsValidNrbfPrimitiveType(p)) return in_.Fail("unknown primitive type " + Num(p));
                    out.kind = Slot::Kind::Primitive;
                    return ReadPrimitive(static_cast<NrbfPrimitiveType>(p), out.primitive);
                }
                default:
                    // Objects may also be written in place, as nested records.
                    out.kind = Slot::Kind::Ref;
                    // The nested record writes its id into out.ref, so from here on it looks the
                    // same as a reference to an object defined elsewhere.
                    return ReadObjectRecord(code, depth + 1, out.ref);
            }
        }
    }

    // Works depth first and keeps each result in its node, so an object referenced from several
    // places is built once. out is set only on success.
    bool Resolve(int32_t id, int depth, NrbfValue& out) {
        // The limit applied while reading covers records written in place. Flat records linked by
        // references can still form a long chain, and only this check stops that.
        if (depth > limits_.maxDepth) {
            return in_.FailGraph("object graph nested deeper than " + Num(limits_.maxDepth));
        }
        auto it = nodes_.find(id);
        if (it == nodes_.end()) return in_.FailGraph("reference to unknown object " + Num(id));
        // No nodes are added during this pass, so the reference holds across the recursive calls
        // below.
        Node& node = *it->second;
        if (node.state == Node::State::Done) {
            out = node.value;
            return true;
        }
        // If A holds B and B holds A, the second visit to A arrives here. Its value is not ready,
        // and going on would recurse without end.
        if (node.state == Node::State::Busy) {
            return in_.FailGraph("object " + Num(id) + " refers back to itself (cyclic graph)");
        }
        node.state = Node::State::Busy;
        switch (node.kind) {
            // The text can be moved out because a node is converted only once.
            case Node::Kind::String: node.value = NrbfValue::String(std::move(node.text)); break;
            case Node::Kind::Object: {
                auto object = std::make_shared<NrbfObject>(node.meta->name, node.meta->libraryName);
                object->members.reserve(node.slots.size());
                for (size_t i = 0; i < node.slots.size(); ++i) {
                    NrbfValue value;
                    // A failure leaves this node Busy, which does not matter because it ends the
                    // whole read.
                    if (!ResolveSlot(node.slots[i], node.meta->memberTypes[i], depth, value)) return false;
                    object->members.push_back(
                        NrbfMember{node.meta->memberNames[i], node.meta->memberTypes[i], std::move(value)});
                }
                node.value = NrbfValue::Object(std::move(object));
                break;
            }
            case Node::Kind::Array: {
                auto array = std::make_shared<NrbfArray>();
                array->itemType = node.itemType;
                array->items.reserve(node.slots.size());
                for (const Slot& slot : node.slots) {
                    NrbfValue value;
                    if (!ResolveSlot(slot, node.itemType, depth, value)) return false;
                    array->items.push_back(std::move(value));
                }
                node.value = NrbfValue::Array(std::move(array));
                break;
            }
        }
        node.slots = {};  // the graph holds the values now
        // Set last, because a Done node is answered straight from value and its slots are not
        // looked at again.
        node.state = Node::State::Done;
        out = node.value;
        return true;
    }

    // Resolves one slot and checks that what it holds fits the declared type.
    bool ResolveSlot(const Slot& slot, const NrbfMemberType& type, int depth, NrbfValue& out) {
        switch (slot.kind) {
            // Null is accepted whatever type was declared.
            case Slot::Kind::Null: out = NrbfValue(); return true;
            case Slot::Kind::Primitive:
                // A member or item declared as object may hold a primitive that carries its own
                // type; string, class and array declarations may not.
                if (type.binaryType != NrbfBinaryType::Primitive && type.binaryType != NrbfBinaryType::Object) {
                    return in_.FailGraph(std::string("a primitive value where a ") +
                                         BinaryTypeName(type.binaryType) + " belongs");
                }
                out = NrbfValue::Primitive(slot.primitive);
                return true;
            case Slot::Kind::Ref: break;
        }
        // A reference leads one level deeper. The type check has to wait for the result, since the
        // slot itself holds only an id.
        if (!Resolve(slot.ref, depth + 1, out)) return false;
        bool fits = true;
        const NrbfArray* array = out.AsArray();
        switch (type.binaryType) {
            case NrbfBinaryType::Object: break;
            case NrbfBinaryType::String: fits = out.AsString() != nullptr; break;
            case NrbfBinaryType::SystemClass:
            // Any object fits here; the declared class name is not compared.
            case NrbfBinaryType::Class: fits = out.AsObject() != nullptr; break;
            case NrbfBinaryType::ObjectArray:
                // The item type has to be object itself, so an array of strings does not fit.
                fits = array && array->itemType.binaryType == NrbfBinaryType::Object;
                break;
            case NrbfBinaryType::StringArray:
                fits = array && array->itemType.binaryType == NrbfBinaryType::String;
                break;
            case NrbfBinaryType::PrimitiveArray:
                // The item type is compared with one built from the declared primitive, so an
                // Int32 array does not fit a Double array member.
                fits = array && array->itemType == NrbfMemberType::Primitive(type.primitive);
                break;
            // ReadValue reads declared primitives in place and never leaves a reference for them,
            // so this case only completes the switch.
            case NrbfBinaryType::Primitive: fits = false; break;
        }
        if (!fits) {
            return in_.FailGraph("object " + Num(slot.ref) + " is not the " + BinaryTypeName(type.binaryType) +
                                 " its member or array declares");
        }
        return true;
    }

    Cursor in_;
    const NrbfLimits& limits_;
    // Library ids are a separate set from object ids, so the same number may appear in both.
    std::unordered_map<int32_t, std::string> libraries_;
    // Keyed by the id of the object whose record declared the class. All objects of that layout
    // share one ClassMeta.
    std::unordered_map<int32_t, std::shared_ptr<const ClassMeta>> metas_;
    std::unordered_map<int32_t, std::unique_ptr<Node>> nodes_;
    // Running total for the whole stream, raised only by TakeSlots.
    size_t slots_ = 0;
    size_t end_ = 0;
};

}  // namespace

NrbfReadResult NrbfReader::Read(std::span<const uint8_t> bytes, const NrbfLimits& limits) {
    // The parser and its tables last for this one call, so separate reads share no state.
    return Parser(bytes, limits).Run();
}

}  // namespace engine
