#pragma once
// The object model shared by NrbfReader and NrbfWriter: what a .NET binary
// object graph (MS-NRBF) holds, without the record layout. Strings, class
// objects and arrays are shared instances, so a graph that refers to one
// object twice keeps doing so after a read/write round trip.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// Wire codes of the records a stream is made of.
enum class NrbfRecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// Wire codes of the format's primitive types. 4 is unused; Null (17) and
// String (18) are not primitive values in this model.
enum class NrbfPrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

bool IsValidNrbfPrimitiveType(uint8_t code);

// Wire codes of a member's declared kind (BinaryTypeEnumeration).
enum class NrbfBinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// The declared type of a class member or of an array's items.
struct NrbfMemberType {
    NrbfBinaryType binaryType = NrbfBinaryType::Object;
    NrbfPrimitiveType primitive = NrbfPrimitiveType::Int32;  // Primitive, PrimitiveArray
    std::string className;                                   // SystemClass, Class
    std::string libraryName;                                 // Class

    static NrbfMemberType Primitive(NrbfPrimitiveType type);
    static NrbfMemberType String();
    static NrbfMemberType Object();
    static NrbfMemberType SystemClass(std::string className);
    static NrbfMemberType Class(std::string className, std::string libraryName);
    static NrbfMemberType ObjectArray();
    static NrbfMemberType StringArray();
    static NrbfMemberType PrimitiveArray(NrbfPrimitiveType type);

    bool operator==(const NrbfMemberType& other) const;
};

// A primitive value. `bits` holds the value as the wire's little-endian
// integer, zero-extended: Single and Double keep their IEEE bit patterns,
// Char its Unicode code point, TimeSpan its ticks, DateTime its raw 64 bits.
// Decimal travels as text and lives in `decimal`.
struct NrbfPrimitive {
    NrbfPrimitiveType type = NrbfPrimitiveType::Int32;
    uint64_t bits = 0;
    std::string decimal;

    bool operator==(const NrbfPrimitive& other) const = default;
};

class NrbfObject;
struct NrbfArray;

class NrbfValue {
public:
    enum class Kind : uint8_t { Null, Primitive, String, Object, Array };

    NrbfValue() = default;  // null

    static NrbfValue Null() { return {}; }
    static NrbfValue Primitive(NrbfPrimitive primitive);
    static NrbfValue Bool(bool value);
    static NrbfValue Byte(uint8_t value);
    static NrbfValue Char(char32_t codePoint);
    static NrbfValue Int16(int16_t value);
    static NrbfValue Int32(int32_t value);
    static NrbfValue Int64(int64_t value);
    static NrbfValue UInt32(uint32_t value);
    static NrbfValue UInt64(uint64_t value);
    static NrbfValue Single(float value);
    static NrbfValue Double(double value);
    static NrbfValue Decimal(std::string text);
    // A new string instance (UTF-8).
    static NrbfValue String(std::string text);
    static NrbfValue Object(std::shared_ptr<NrbfObject> object);
    static NrbfValue Array(std::shared_ptr<NrbfArray> array);

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool IsNull() const { return kind() == Kind::Null; }

    const NrbfPrimitive* AsPrimitive() const { return std::get_if<NrbfPrimitive>(&data_); }
    const std::string* AsString() const;
    const NrbfObject* AsObject() const;
    NrbfObject* AsObject();
    // The object, only when it is of class `className`.
    const NrbfObject* AsObject(std::string_view className) const;
    const NrbfArray* AsArray() const;
    NrbfArray* AsArray();

    // Integer primitives of any width whose value fits; nothing otherwise.
    std::optional<int32_t> AsInt32() const;
    std::optional<int64_t> AsInt64() const;
    std::optional<bool> AsBool() const;
    // Single or Double.
    std::optional<double> AsDouble() const;

    // The shared instance behind a string, object or array; null otherwise.
    // Two values with the same identity are one object in the graph.
    const void* Identity() const;

    // Deep comparison of content (not identity); terminates on cyclic graphs.
    bool operator==(const NrbfValue& other) const;

private:
    std::variant<std::monostate, NrbfPrimitive, std::shared_ptr<const std::string>,
                 std::shared_ptr<NrbfObject>, std::shared_ptr<NrbfArray>>
        data_;
};

struct NrbfMember {
    std::string name;
    NrbfMemberType type;
    NrbfValue value;
};

// An instance of a class. An empty libraryName means the system library
// (mscorlib), which the format names implicitly.
class NrbfObject {
public:
    std::string className;
    std::string libraryName;
    std::vector<NrbfMember> members;

    NrbfObject() = default;
    NrbfObject(std::string className, std::string libraryName)
        : className(std::move(className)), libraryName(std::move(libraryName)) {}

    const NrbfValue* Find(std::string_view memberName) const;
    NrbfValue* Find(std::string_view memberName);
    NrbfObject& Add(std::string name, NrbfMemberType type, NrbfValue value);
};

// A one-dimensional, zero-based array. The item type picks the record: String,
// Object and Primitive items use the compact single-array records, anything
// else the general array record.
struct NrbfArray {
    NrbfMemberType itemType;
    std::vector<NrbfValue> items;
};

}  // namespace engine
