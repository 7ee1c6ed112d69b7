/*
 * Turns a value graph into the bytes of an NRBF stream, breadth first. Emit writes the header,
 * queues the root and then takes objects and arrays off the queue until none is left. Object and
 * Array write the records, and Value writes members and items in place or as a reference, queueing
 * an instance when it is first met. Tables of ids, libraries and class layouts let later records
 * point back to earlier ones. A failed check goes through Fail and returns false up to Run, which
 * then gives the error and no bytes.
 */
#include "engine/storage/nrbf/NrbfWriter.h"

#include <deque>
#include <unordered_map>
#include <utility>

namespace engine {
namespace {

using Rec = NrbfRecordType;

// Held in 64 bits so that it can be compared with sizes and ids beyond the int32 range, and so
// that adding 1 does not overflow.
constexpr int64_t kMaxInt32 = 0x7FFFFFFF;

// Gives the fixed wire width in bytes. Primitive deals with Char and Decimal before it asks, so
// the default is not used for them.
size_t PrimitiveSize(NrbfPrimitiveType t) {
    switch (t) {
        case NrbfPrimitiveType::Boolean:
        case NrbfPrimitiveType::Byte:
        case NrbfPrimitiveType::SByte: return 1;
        case NrbfPrimitiveType::Int16:
        case NrbfPrimitiveType::UInt16: return 2;
        case NrbfPrimitiveType::Int32:
        case NrbfPrimitiveType::UInt32:
        case NrbfPrimitiveType::Single: return 4;
        default: return 8;  // Int64, UInt64, Double, TimeSpan, DateTime (Char, Decimal vary)
    }
}

bool IsArrayKind(NrbfBinaryType t) {
    return t == NrbfBinaryType::ObjectArray || t == NrbfBinaryType::StringArray ||
           t == NrbfBinaryType::PrimitiveArray;
}

// Names the member or array item an error is about; built only on failure.
struct Where {
    // Both pointers are set for a class member and both are null for an array item; Describe tests
    // the owner alone.
    const NrbfObject* owner = nullptr;
    const NrbfMember* member = nullptr;
};

std::string Describe(const Where& w) {
    return w.owner ? w.owner->className + "." + w.member->name : std::string("an array item");
}

class Emitter {
public:
    // Good for one run: the output is moved out and the id tables stay filled.
    NrbfWriteResult Run(const NrbfValue& root) {
        NrbfWriteResult result;
        if (Emit(root)) {
            result.ok = true;
            result.bytes = std::move(out_);
        } else {
            result.error = error_;
        }
        return result;
    }

private:
    bool Fail(std::string why) {
        // Keeps the first reason, which is the closest to the cause. The false lets callers fail
        // and return in one statement.
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    void U8(uint8_t v) { out_.push_back(v); }
    void Rec8(Rec r) { out_.push_back(static_cast<uint8_t>(r)); }
    // Lowest byte first, whatever the byte order of the machine: 0x1234 in two bytes gives 34 12.
    void Uint(uint64_t v, size_t size) {
        for (size_t i = 0; i < size; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Going through uint32 keeps the two's complement pattern, so -1 is written as FF FF FF FF.
    void I32(int32_t v) { Uint(static_cast<uint32_t>(v), 4); }

    // Writes the length in bytes, seven bits at a time with the lowest first, then the text
    // without a terminator. The high bit says that more length bytes follow: 300 gives AC 02.
    bool String(const std::string& s) {
        if (s.size() > static_cast<uint64_t>(kMaxInt32)) return Fail("string longer than 2^31-1 bytes");
        uint32_t length = static_cast<uint32_t>(s.size());
        // The loop body runs at least once, so an empty string still gets its length byte 0.
        do {
            uint8_t b = length & 0x7F;
            length >>= 7;
            if (length) b |= 0x80;
            U8(b);
        } while (length);
        out_.insert(out_.end(), s.begin(), s.end());
        return true;
    }

    bool Primitive(const NrbfPrimitive& p) {
        switch (p.type) {
            case NrbfPrimitiveType::Decimal: return String(p.decimal);
            // A char is written as the UTF-8 form of its code point, one to four bytes without a
            // length. U+20AC takes the three-byte branch and gives E2 82 AC.
            case NrbfPrimitiveType::Char: {
                const uint64_t cp = p.bits;
                if (cp > 0x10FFFF) return Fail("char beyond U+10FFFF");
                if (cp < 0x80) {
                    U8(static_cast<uint8_t>(cp));
                } else if (cp < 0x800) {
                    U8(static_cast<uint8_t>(0xC0 | (cp >> 6)));
                    U8(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
                } else if (cp < 0x10000) {
                    U8(static_cast<uint8_t>(0xE0 | (cp >> 12)));
                    U8(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                    U8(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
                } else {
                    U8(static_cast<uint8_t>(0xF0 | (cp >> 18)));
                    U8(static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
                    U8(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                    U8(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
                }
                return true;
            }
            default: break;
        }
        if (!IsValidNrbfPrimitiveType(static_cast<uint8_t>(p.type))) return Fail("unknown primitive type");
        // Eight-byte types skip the width test below, since shifting a 64-bit value by 64 is
        // undefined. A Byte holding 256 fails it, because 256 >> 8 is 1.
        const size_t size = PrimitiveSize(p.type);
        // A value that does not fit its width would come back as another value.
        if (size < 8 && (p.bits >> (8 * size)) != 0) return Fail("primitive value wider than its type");
        if (p.type == NrbfPrimitiveType::Boolean && p.bits > 1) return Fail("boolean that is neither 0 nor 1");
        Uint(p.bits, size);
        return true;
    }

    // Ids past 2^31-1 are caught before anything is written with them.
    int32_t NextId() {
        // The counter is wider than the ids, so it keeps counting past the limit and Emit can see
        // at the end that the range was exceeded.
        const int64_t id = nextId_++;
        return id <= kMaxInt32 ? static_cast<int32_t>(id) : 0;
    }

    // The object's id and whether this is the first time it is met.
    std::pair<int32_t, bool> IdOf(const NrbfValue& v) {
        // Keyed by instance and not by content, so equal strings held in separate instances get
        // separate ids. Pass only strings, objects and arrays: the other kinds have a null
        // identity and would all share one entry.
        auto [it, isNew] = ids_.emplace(v.Identity(), 0);
        if (isNew) it->second = NextId();
        return {it->second, isNew};
    }

    // Declares a library the first time a record needs it.
    int32_t Library(const std::string& name) {
        // Libraries draw their ids from the same counter as objects. A first call writes a whole
        // record, so it must come between records and not inside one.
        auto [it, isNew] = libraries_.emplace(name, 0);
        if (isNew) {
            it->second = NextId();
            Rec8(Rec::BinaryLibrary);
            I32(it->second);
            String(name);
        }
        return it->second;
    }

    // Runs before a record is begun, and covers enum values outside the known range, which leave
    // the switch and reach the last line.
    bool CheckType(const NrbfMemberType& t, const Where& where) {
        switch (t.binaryType) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray:
                if (!IsValidNrbfPrimitiveType(static_cast<uint8_t>(t.primitive))) {
                    return Fail(Describe(where) + " declares an unknown primitive type");
                }
                return true;
            case NrbfBinaryType::SystemClass:
                if (t.className.empty()) return Fail(Describe(where) + " declares a class without a name");
                return true;
            case NrbfBinaryType::Class:
                if (t.className.empty() || t.libraryName.empty()) {
                    return Fail(Describe(where) + " declares a class without a name or library");
                }
                return true;
            case NrbfBinaryType::String:
            case NrbfBinaryType::Object:
            case NrbfBinaryType::ObjectArray:
            case NrbfBinaryType::StringArray: return true;
        }
        return Fail(Describe(where) + " declares an unknown member type");
    }

    // Libraries must be declared before the record whose types name them.
    void DeclareLibraries(const NrbfMemberType& t) {
        if (t.binaryType == NrbfBinaryType::Class) Library(t.libraryName);
    }

    bool TypeInfo(const NrbfMemberType& t) {
        switch (t.binaryType) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray: U8(static_cast<uint8_t>(t.primitive)); return true;
            case NrbfBinaryType::SystemClass: return String(t.className);
            case NrbfBinaryType::Class:
                if (!String(t.className)) return false;
                // DeclareLibraries has run by now, so this only looks up the id. A first
                // declaration here would put a library record into the middle of the class or
                // array record.
                I32(Library(t.libraryName));
                return true;
            default: return true;
        }
    }

    // A member value or array item: primitives in place, strings in place the
    // first time, everything else as a reference to a record written later.
    bool Value(const NrbfMemberType& type, const NrbfValue& v, const Where& where) {
        // A slot declared primitive holds the bare value with no record code in front, as the type
        // was given beforehand. There is no way to mark a null in it, so a null is refused like a
        // value of the wrong type.
        if (type.binaryType == NrbfBinaryType::Primitive) {
            const NrbfPrimitive* p = v.AsPrimitive();
            if (!p || p->type != type.primitive) return Fail(Describe(where) + " needs a primitive of its declared type");
            return Primitive(*p);
        }
        switch (v.kind()) {
            case NrbfValue::Kind::Null: Rec8(Rec::ObjectNull); return true;
            case NrbfValue::Kind::Primitive:
                if (type.binaryType != NrbfBinaryType::Object) return Fail(Describe(where) + " holds a primitive");
                // A slot declared Object does not tell the primitive's type, so a record code and
                // a type code go before the value.
                Rec8(Rec::MemberPrimitiveTyped);
                U8(static_cast<uint8_t>(v.AsPrimitive()->type));
                return Primitive(*v.AsPrimitive());
            case NrbfValue::Kind::String: {
                if (type.binaryType != NrbfBinaryType::String && type.binaryType != NrbfBinaryType::Object) {
                    return Fail(Describe(where) + " holds a string");
                }
                // The same string instance is written once and referred to afterwards. Strings do
                // not go through the queue.
                auto [id, isNew] = IdOf(v);
                if (!isNew) {
                    Rec8(Rec::MemberReference);
                    I32(id);
                    return true;
                }
                Rec8(Rec::BinaryObjectString);
                I32(id);
                return String(*v.AsString());
            }
            case NrbfValue::Kind::Object:
                // The class of the object is not compared with the declared one, so an object of a
                // derived class can fill a slot declared with its base.
                if (type.binaryType != NrbfBinaryType::Object && type.binaryType != NrbfBinaryType::SystemClass &&
                    type.binaryType != NrbfBinaryType::Class) {
                    return Fail(Describe(where) + " holds a class object");
                }
                break;
            case NrbfValue::Kind::Array: {
                // A slot declared Object takes any array. The array kinds ask for matching items,
                // so a StringArray slot refuses an array whose items are declared Object, even if
                // it holds just strings.
                const NrbfBinaryType item = v.AsArray()->itemType.binaryType;
                bool fits = false;
                switch (type.binaryType) {
                    case NrbfBinaryType::Object: fits = true; break;
                    case NrbfBinaryType::ObjectArray: fits = item == NrbfBinaryType::Object; break;
                    case NrbfBinaryType::StringArray: fits = item == NrbfBinaryType::String; break;
                    case NrbfBinaryType::PrimitiveArray:
                        fits = v.AsArray()->itemType == NrbfMemberType::Primitive(type.primitive);
                        break;
                    default: break;
                }
                if (!fits) return Fail(Describe(where) + " holds an array of another type");
                break;
            }
        }
        auto [id, isNew] = IdOf(v);
        Rec8(Rec::MemberReference);
        I32(id);
        // Queued on first sight only, so an instance gets one record however often it is referred
        // to. This also makes writing end on cyclic graphs.
        if (isNew) queue_.emplace_back(v, id);
        return true;
    }

    // A class already described with the same name, library and members.
    int32_t EarlierClass(const NrbfObject& o) const {
        for (const auto& [shape, id] : classes_) {
            if (shape->className != o.className || shape->libraryName != o.libraryName ||
                shape->members.size() != o.members.size()) {
                continue;
            }
            bool same = true;
            for (size_t i = 0; same && i < o.members.size(); ++i) {
                same = shape->members[i].name == o.members[i].name && shape->members[i].type == o.members[i].type;
            }
            if (same) return id;
        }
        return 0;
    }

    bool Object(const NrbfObject& o, int32_t id) {
        if (o.className.empty()) return Fail("class object without a class name");
        if (o.members.size() > static_cast<uint64_t>(kMaxInt32)) return Fail(o.className + " has too many members");
        // All types are checked before the libraries and the record are written, so the code below
        // can rely on valid kinds and names.
        for (const NrbfMember& m : o.members) {
            if (!CheckType(m.type, Where{&o, &m})) return false;
        }
        // Must come before the record code, as it may write a library record. An empty name stands
        // for the system library and gives 0, which no declared library has.
        const int32_t library = o.libraryName.empty() ? 0 : Library(o.libraryName);
        for (const NrbfMember& m : o.members) DeclareLibraries(m.type);

        // A layout seen before is named by the id of the object that first described it, and names
        // and types are left out. A thousand objects of one class thus carry one description.
        if (const int32_t metadata = EarlierClass(o)) {
            Rec8(Rec::ClassWithId);
            I32(id);
            I32(metadata);
        } else {
            Rec8(library ? Rec::ClassWithMembersAndTypes : Rec::SystemClassWithMembersAndTypes);
            I32(id);
            if (!String(o.className)) return false;
            I32(static_cast<int32_t>(o.members.size()));
            for (const NrbfMember& m : o.members) {
                if (!String(m.name)) return false;
            }
            // The layout comes in separate runs: all names, then all kind bytes, then the extra
            // information of the kinds that have some. Joining these loops would mix the runs and
            // break the record.
            for (const NrbfMember& m : o.members) U8(static_cast<uint8_t>(m.type.binaryType));
            for (const NrbfMember& m : o.members) {
                if (!TypeInfo(m.type)) return false;
            }
            if (library) I32(library);
            // Stored as a pointer, which stays valid because the caller's root keeps the graph
            // alive during the run. The id entered here is what later objects use as their
            // metadata id.
            classes_.emplace_back(&o, id);
        }
        // The values follow in member order without names, for both record forms.
        for (const NrbfMember& m : o.members) {
            if (!Value(m.type, m.value, Where{&o, &m})) return false;
        }
        return true;
    }

    // Writes the pending run of nulls in its shortest form and resets the count. Three nulls take
    // two bytes, 0D 03; the count byte reaches 255, so a run of 256 needs the form with a
    // four-byte count.
    void FlushNulls(int64_t& nulls) {
        if (nulls == 1) {
            Rec8(Rec::ObjectNull);
        } else if (nulls > 1 && nulls < 256) {
            Rec8(Rec::ObjectNullMultiple256);
            U8(static_cast<uint8_t>(nulls));
        } else if (nulls >= 256) {
            Rec8(Rec::ObjectNullMultiple);
            I32(static_cast<int32_t>(nulls));
        }
        nulls = 0;
    }

    bool Array(const NrbfArray& a, int32_t id) {
        const NrbfMemberType& t = a.itemType;
        if (!CheckType(t, Where{})) return false;
        if (a.items.size() > static_cast<uint64_t>(kMaxInt32)) return Fail("array longer than 2^31-1 items");
        const int32_t length = static_cast<int32_t>(a.items.size());
        switch (t.binaryType) {
            case NrbfBinaryType::String:
            case NrbfBinaryType::Object:
                // These two records imply their item type, so no type byte follows the length.
                Rec8(t.binaryType == NrbfBinaryType::String ? Rec::ArraySingleString : Rec::ArraySingleObject);
                I32(id);
                I32(length);
                break;
            case NrbfBinaryType::Primitive:
                Rec8(Rec::ArraySinglePrimitive);
                I32(id);
                I32(length);
                U8(static_cast<uint8_t>(t.primitive));
                break;
            default:
                // The item type may name a library, which has to be declared before the array
                // record begins.
                DeclareLibraries(t);
                Rec8(Rec::BinaryArray);
                I32(id);
                U8(IsArrayKind(t.binaryType) ? 1 : 0);  // jagged when the items are arrays
                I32(1);                                  // rank
                I32(length);
                U8(static_cast<uint8_t>(t.binaryType));
                if (!TypeInfo(t)) return false;
                break;
        }
        int64_t nulls = 0;
        for (const NrbfValue& item : a.items) {
            // Nulls are only counted here and written later as one run. In a primitive array a
            // null goes on to Value, which refuses it.
            if (item.IsNull() && t.binaryType != NrbfBinaryType::Primitive) {
                ++nulls;
                continue;
            }
            // The run goes out before the next item, or that item would land in an earlier slot.
            FlushNulls(nulls);
            if (!Value(t, item, Where{})) return false;
        }
        // Writes the nulls at the end of the array, such as the spare slots of a list: 5 strings
        // with capacity 8 end in a run of three.
        FlushNulls(nulls);
        return true;
    }

    bool Emit(const NrbfValue& root) {
        const NrbfValue::Kind kind = root.kind();
        if (kind != NrbfValue::Kind::Object && kind != NrbfValue::Kind::Array && kind != NrbfValue::Kind::String) {
            return Fail("the root must be a class object, an array or a string");
        }
        // Taking the root's id first gives it 1, and a reference back to the root from inside the
        // graph then finds the same id.
        const int32_t rootId = IdOf(root).first;
        Rec8(Rec::SerializedStreamHeader);
        I32(rootId);
        I32(-1);  // no headers
        I32(1);   // format version 1.0
        I32(0);
        // A string root is written at once, because the loop below handles just objects and
        // arrays. The queue stays empty and the end record follows.
        if (kind == NrbfValue::Kind::String) {
            Rec8(Rec::BinaryObjectString);
            I32(rootId);
            if (!String(*root.AsString())) return false;
        } else {
            queue_.emplace_back(root, rootId);
        }
        while (!queue_.empty()) {
            // The entry is moved out before the pop, since popping destroys it while Object and
            // Array still need the value and may add to the queue. First in, first out gives the
            // breadth-first order.
            auto [value, id] = std::move(queue_.front());
            queue_.pop_front();
            const bool ok = value.AsObject() ? Object(*value.AsObject(), id) : Array(*value.AsArray(), id);
            if (!ok) return false;
        }
        // After the last allowed id, 2^31-1, the counter stands at 2^31, so only a value above
        // that means too many were handed out.
        if (nextId_ > kMaxInt32 + 1) return Fail("more than 2^31-1 objects and libraries");
        Rec8(Rec::MessageEnd);
        return true;
    }

    std::vector<uint8_t> out_;
    std::string error_;
    int64_t nextId_ = 1;
    // Keys are addresses of instances. They stay valid and distinct because the caller's graph
    // outlives the run.
    std::unordered_map<const void*, int32_t> ids_;
    std::unordered_map<std::string, int32_t> libraries_;
    std::vector<std::pair<const NrbfObject*, int32_t>> classes_;
    // Instances that have an id and at least one reference to them, or are the root, but whose
    // record is still to be written.
    std::deque<std::pair<NrbfValue, int32_t>> queue_;
};

}  // namespace

NrbfWriteResult NrbfWriter::Write(const NrbfValue& root) {
    // A fresh emitter for each call starts the ids at 1 and leaves no tables from an earlier
    // graph.
    return Emitter().Run(root);
}

}  // namespace engine
