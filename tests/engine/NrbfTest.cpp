/*
 * Checks a reader and writer of the .NET BinaryFormatter stream format against files assembled by
 * hand, byte by byte. Each save exists twice, as raw bytes and as an NrbfValue graph; reading the
 * bytes must give the graph and writing the graph must give the bytes. Sharing matters as much as
 * content, because an object met twice is stored once and then referred to by id. The later tests
 * feed damaged, oversized, truncated and altered streams, which must yield an error or a graph
 * that survives another round trip. Reading and writing report failure through ok and error in
 * their results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/nrbf/NrbfReader.h"
#include "engine/storage/nrbf/NrbfStringList.h"
#include "engine/storage/nrbf/NrbfValue.h"
#include "engine/storage/nrbf/NrbfWriter.h"

namespace {

using engine::NrbfArray;
using engine::NrbfLimits;
using engine::NrbfMemberType;
using engine::NrbfObject;
using engine::NrbfPrimitiveType;
namespace NrbfReader = engine::NrbfReader;
using engine::NrbfReadResult;
namespace NrbfStringList = engine::NrbfStringList;
using engine::NrbfValue;
namespace NrbfWriter = engine::NrbfWriter;

constexpr std::string_view kAssembly = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// At 127 characters this is the longest text a single length byte can describe, so Str only just
// accepts it; one more would need a two-byte prefix.
constexpr std::string_view kListClass =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// Builds streams byte by byte. Strings here are shorter than 128 bytes, so
// their length prefix is the single byte in front.
struct Bytes {
    std::vector<uint8_t> b;

    Bytes& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& I32(int32_t v) {
        // Low byte first, as the format stores integers: 256 becomes 00 01 00 00. The cast to
        // unsigned makes the shift of a negative value plain bit work, so -1 becomes four FF
        // bytes.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& Str(std::string_view s) {
        // The check records a failure but does not stop, since a function that returns a value
        // cannot use ASSERT.
        EXPECT_LT(s.size(), 128u);
        b.push_back(static_cast<uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // SerializationHeaderRecord: RootId, HeaderId -1 (no headers), version 1.0.
    Bytes& Header(int32_t root = 1) { return U8(0x00).I32(root).I32(-1).I32(1).I32(0); }
};

// The start every PuzzleData file shares: header, the game's library, and the
// PuzzleData class record up to its member values.
Bytes PuzzleDataPrologue() {
    // The order is fixed by the format: a library must be declared before a class names it, all
    // member names come before all type codes, and extra type information follows for just those
    // codes that need it. The String members need none, so one class name stands between the codes
    // and the library id.
    Bytes f;
    f.Header(1);
    f.U8(0x0C).I32(2).Str(kAssembly);  // BinaryLibrary 2
    f.U8(0x05).I32(1).Str("PuzzleData").I32(3)  // ClassWithMembersAndTypes, object 1, 3 members
        .Str("completedPuzzles").Str("lastPuzzlePlayed").Str("currentIsland")
        .U8(0x03).U8(0x01).U8(0x01)  // BinaryTypes: SystemClass, String, String
        .Str(kListClass)             // AdditionalInfo of the SystemClass member
        .I32(2);                     // LibraryId
    return f;
}

// The List<string> record: SystemClassWithMembersAndTypes, _items by
// reference, _size and _version inline as Int32.
void ListRecord(Bytes& f, int32_t id, int32_t itemsId, int32_t size, int32_t version) {
    // No library id follows the types, because a system class belongs to the core library by
    // definition. The item array is written later as a record of its own, so itemsId points
    // forward in the stream.
    f.U8(0x04).I32(id).Str(kListClass).I32(3).Str("_items").Str("_size").Str("_version")
        .U8(0x06).U8(0x00).U8(0x00)  // StringArray, Primitive, Primitive
        .U8(0x08).U8(0x08)           // Int32, Int32
        .U8(0x09).I32(itemsId)       // _items: MemberReference
        .I32(size).I32(version);
}

// What BinaryFormatter writes for PuzzleData { ["Puzzle1", "Puzzle2"],
// "Puzzle2", "IslandTwo" } where lastPuzzlePlayed is the very string the
// list holds; the list grew to capacity 4 through two Adds.
std::vector<uint8_t> TwoPuzzlesFile() {
    Bytes f = PuzzleDataPrologue();
    f.U8(0x09).I32(3);                     // completedPuzzles: MemberReference to the list
    f.U8(0x06).I32(4).Str("Puzzle2");      // lastPuzzlePlayed: BinaryObjectString 4
    f.U8(0x06).I32(5).Str("IslandTwo");    // currentIsland: BinaryObjectString 5
    // Ids are given in the order objects are first mentioned: the root is 1, the list 3, the two
    // strings 4 and 5, the item array 6 and the new string 7, with 2 taken by the library. The
    // list's record comes after the whole PuzzleData record, because class objects are referred to
    // first and written afterwards, while strings are written in place.
    ListRecord(f, 3, 6, 2, 2);             // the list, object 3
    f.U8(0x11).I32(6).I32(4);              // ArraySingleString 6, length 4
    f.U8(0x06).I32(7).Str("Puzzle1");      //   [0] a new string
    // Writing "Puzzle2" out again would still read as the same text but would lose the shared
    // instance, and the byte comparison with the writer would fail.
    f.U8(0x09).I32(4);                     //   [1] the same instance as lastPuzzlePlayed
    f.U8(0x0D).U8(2);                      //   [2..3] ObjectNullMultiple256
    f.U8(0x0B);                            // MessageEnd
    return f.b;
}

// A fresh record: an empty list (its item array is empty too), no puzzle
// chosen yet, the first island.
std::vector<uint8_t> FreshFile() {
    Bytes f = PuzzleDataPrologue();
    f.U8(0x09).I32(3);                  // completedPuzzles
    // A null uses up no id, which is why the island string gets 4 and the item array 5.
    f.U8(0x0A);                         // lastPuzzlePlayed: ObjectNull
    f.U8(0x06).I32(4).Str("Island");    // currentIsland
    ListRecord(f, 3, 5, 0, 0);
    f.U8(0x11).I32(5).I32(0);           // ArraySingleString 5, length 0
    f.U8(0x0B);
    return f.b;
}

NrbfValue PuzzleData(NrbfValue list, NrbfValue last, NrbfValue island) {
    // Members are written in the order they are added, so this order must follow the one in
    // PuzzleDataPrologue.
    auto data = std::make_shared<NrbfObject>("PuzzleData", std::string(kAssembly));
    data->Add("completedPuzzles", NrbfStringList::MemberType(), std::move(list));
    data->Add("lastPuzzlePlayed", NrbfMemberType::String(), std::move(last));
    data->Add("currentIsland", NrbfMemberType::String(), std::move(island));
    return NrbfValue::Object(data);
}

NrbfValue TwoPuzzlesModel() {
    // Both uses copy one value and so share one string instance. Two separate strings would be
    // equal in content, but the writer would have no reason to emit the reference that
    // TwoPuzzlesFile expects. The 4 and 2 are the list's capacity and version.
    NrbfValue second = NrbfValue::String("Puzzle2");
    return PuzzleData(NrbfStringList::Make({NrbfValue::String("Puzzle1"), second}, 4, 2), second,
                      NrbfValue::String("IslandTwo"));
}

NrbfValue FreshModel() {
    // The explicit vector type picks the overload that takes plain strings. The default NrbfValue
    // is the null reference.
    return PuzzleData(NrbfStringList::Make(std::vector<std::string>{}), NrbfValue(), NrbfValue::String("Island"));
}

NrbfReadResult ReadBytes(const std::vector<uint8_t>& bytes, const NrbfLimits& limits = {}) {
    return NrbfReader::Read(std::span<const uint8_t>(bytes.data(), bytes.size()), limits);
}

// One save in three forms: the stream, the graph it stands for, and the plain values a game would
// take from it. An empty last means the stream holds a null there, which differs from an empty
// string.
struct SaveCase {
    const char* name;
    std::vector<uint8_t> file;
    NrbfValue model;
    std::vector<std::string> puzzles;
    std::optional<std::string> last;
    std::string island;
};

std::vector<SaveCase> SaveCases() {
    return {
        {"two puzzles", TwoPuzzlesFile(), TwoPuzzlesModel(), {"Puzzle1", "Puzzle2"}, "Puzzle2", "IslandTwo"},
        {"fresh", FreshFile(), FreshModel(), {}, std::nullopt, "Island"},
    };
}

TEST(Nrbf, ReadsBinaryFormatterLayoutOfPuzzleData) {
    for (const SaveCase& c : SaveCases()) {
        SCOPED_TRACE(c.name);
        NrbfReadResult r = ReadBytes(c.file);
        ASSERT_TRUE(r.ok) << r.error;
        // The end is the offset just past the end record, so here it must equal the file's size.
        EXPECT_EQ(r.end, c.file.size());
        // Asking by class name returns null when the object is of another class.
        const NrbfObject* data = r.root.AsObject("PuzzleData");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->libraryName, kAssembly);

        const NrbfValue* list = data->Find("completedPuzzles");
        ASSERT_NE(list, nullptr);
        std::string why;
        std::optional<std::vector<std::string>> puzzles = NrbfStringList::Read(*list, &why);
        ASSERT_TRUE(puzzles) << why;
        EXPECT_EQ(*puzzles, c.puzzles);

        const NrbfValue* last = data->Find("lastPuzzlePlayed");
        ASSERT_NE(last, nullptr);
        if (c.last) {
            ASSERT_NE(last->AsString(), nullptr);
            EXPECT_EQ(*last->AsString(), *c.last);
        } else {
            EXPECT_TRUE(last->IsNull());
        }
        ASSERT_NE(data->Find("currentIsland"), nullptr);
        ASSERT_NE(data->Find("currentIsland")->AsString(), nullptr);
        EXPECT_EQ(*data->Find("currentIsland")->AsString(), c.island);
        // The two graphs were built separately, so this equality compares content and not
        // addresses.
        EXPECT_EQ(r.root, c.model);
    }
}

TEST(Nrbf, ReferencesKeepOneInstance) {
    NrbfReadResult r = ReadBytes(TwoPuzzlesFile());
    ASSERT_TRUE(r.ok) << r.error;
    const NrbfObject* data = r.root.AsObject();
    const NrbfArray* items = data->Find("completedPuzzles")->AsObject()->Find("_items")->AsArray();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->items.size(), 4u);
    // Equal text would not be enough here: Identity shows that the reference to id 4 gave the very
    // same string instance instead of a copy.
    EXPECT_EQ(items->items[1].Identity(), data->Find("lastPuzzlePlayed")->Identity());
    EXPECT_TRUE(items->items[2].IsNull());
    EXPECT_TRUE(items->items[3].IsNull());
}

TEST(Nrbf, WriterLaysOutPuzzleDataAsBinaryFormatterDoes) {
    for (const SaveCase& c : SaveCases()) {
        SCOPED_TRACE(c.name);
        engine::NrbfWriteResult w = NrbfWriter::Write(c.model);
        ASSERT_TRUE(w.ok) << w.error;
        // A byte-for-byte match pins down record choice, id numbering and order, none of which a
        // read-back test would notice.
        EXPECT_EQ(w.bytes, c.file);
    }
}

TEST(Nrbf, NullRunsUseTheRecordBinaryFormatterPicks) {
    struct Case {
        int32_t nulls;
        std::vector<uint8_t> run;
    };
    // A single null has its own one-byte record, runs of 2 to 255 store the count in one byte, and
    // longer runs need a four-byte count. The cases sit on both sides of each boundary; 256 is
    // stored as 00 01 00 00.
    const Case cases[] = {
        {1, {0x0A}},                          // ObjectNull
        {2, {0x0D, 2}},                       // ObjectNullMultiple256
        {255, {0x0D, 255}},
        {256, {0x0E, 0x00, 0x01, 0x00, 0x00}},  // ObjectNullMultiple
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nulls);
        auto array = std::make_shared<NrbfArray>();
        array->itemType = NrbfMemberType::String();
        // Resizing fills the array with default values, which are nulls.
        array->items.resize(static_cast<size_t>(c.nulls));
        Bytes expected;
        expected.Header(1).U8(0x11).I32(1).I32(c.nulls);  // ArraySingleString 1 is the root
        // The null record stands alone between the array's length and the end record, so a run
        // split in two would fail the comparison.
        expected.b.insert(expected.b.end(), c.run.begin(), c.run.end());
        expected.U8(0x0B);
        engine::NrbfWriteResult w = NrbfWriter::Write(NrbfValue::Array(array));
        ASSERT_TRUE(w.ok) << w.error;
        EXPECT_EQ(w.bytes, expected.b);
        NrbfReadResult r = ReadBytes(w.bytes);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.root, NrbfValue::Array(array));
    }
}

TEST(Nrbf, StringListHelperFollowsListGrowth) {
    // An empty list has no slots, the first item brings 4, and the capacity then doubles until the
    // count fits: 65 passes through 8, 16, 32 and 64 to reach 128.
    EXPECT_EQ(NrbfStringList::GrownCapacity(0), 0);
    EXPECT_EQ(NrbfStringList::GrownCapacity(1), 4);
    EXPECT_EQ(NrbfStringList::GrownCapacity(4), 4);
    EXPECT_EQ(NrbfStringList::GrownCapacity(5), 8);
    EXPECT_EQ(NrbfStringList::GrownCapacity(65), 128);

    NrbfValue list = NrbfStringList::Make(std::vector<std::string>{"a", "b", "c", "d", "e"});
    const NrbfObject* o = list.AsObject(kListClass);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Find("_items")->AsArray()->items.size(), 8u);
    EXPECT_TRUE(o->Find("_items")->AsArray()->items[5].IsNull());
    EXPECT_EQ(o->Find("_size")->AsInt32(), 5);
    // The version counts changes, so a list filled by five additions stands at 5. The three unused
    // slots stay null.
    EXPECT_EQ(o->Find("_version")->AsInt32(), 5);
}

TEST(Nrbf, StringListReadRefusesInconsistentLists) {
    struct Case {
        const char* name;
        NrbfValue list;
    };
    // A one-item list has 4 slots, so a size of 5 is the first that its array cannot hold.
    auto withSize = [](int32_t size) {
        NrbfValue v = NrbfStringList::Make(std::vector<std::string>{"a"});
        *v.AsObject()->Find("_size") = NrbfValue::Int32(size);
        return v;
    };
    // Nulls are normal in the spare slots past the size, but this one lies within a count of 2,
    // where a string is required.
    NrbfValue nullItem = NrbfStringList::Make({NrbfValue::String("a"), NrbfValue()}, 4, 2);
    const Case cases[] = {
        {"not an object", NrbfValue::String("x")},
        {"another class", NrbfValue::Object(std::make_shared<NrbfObject>("System.Object", ""))},
        {"size beyond the slots", withSize(5)},
        {"negative size", withSize(-1)},
        {"null item inside the count", nullItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(NrbfStringList::Read(c.list, &why));
        // The reason is part of the contract: a refused list must also say why.
        EXPECT_FALSE(why.empty());
    }
}

TEST(Nrbf, ShorterSaveOverALongerOneReadsTheNewRecord) {
    // Saving writes over the old file without truncating it.
    std::vector<uint8_t> file = TwoPuzzlesFile();
    const std::vector<uint8_t> fresh = FreshFile();
    // The overlay makes sense only while the new save is shorter, since the old tail must remain
    // behind it.
    ASSERT_LT(fresh.size(), file.size());
    std::copy(fresh.begin(), fresh.end(), file.begin());

    NrbfReadResult r = ReadBytes(file);
    ASSERT_TRUE(r.ok) << r.error;
    // Reading stops at the first end record, so the leftovers of the older save are neither parsed
    // nor reported as damage.
    EXPECT_EQ(r.end, fresh.size());
    EXPECT_EQ(r.root, FreshModel());
}

// A graph that touches every record kind the writer produces. The long
// string's length prefix takes two bytes from 128, three from 16384.
NrbfValue EveryKindModel(size_t longString = 20000) {
    auto point = [](int32_t x, int32_t y) {
        auto p = std::make_shared<NrbfObject>("Sluice.Point", "Geometry, Version=1.0.0.0");
        p->Add("x", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32), NrbfValue::Int32(x));
        p->Add("y", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32), NrbfValue::Int32(y));
        return NrbfValue::Object(p);
    };
    // The first point is used three times, under "first", "again" and in the object array, and
    // must come back as one instance. The second point appears before its own member in no fixed
    // way, but it too is shared, with the points array.
    NrbfValue first = point(1, 2);
    NrbfValue second = point(-3, 4);
    const NrbfMemberType pointType = NrbfMemberType::Class("Sluice.Point", "Geometry, Version=1.0.0.0");

    auto objects = std::make_shared<NrbfArray>();
    objects->itemType = NrbfMemberType::Object();
    // Three nulls, then 300, then a single trailing one call for each of the three null records
    // within one array. The point lands at index 5, which the round-trip test relies on.
    objects->items = {NrbfValue::Int32(1), NrbfValue(), NrbfValue(), NrbfValue(), NrbfValue::String("in an array"),
                      first};
    objects->items.resize(objects->items.size() + 300);  // a run of nulls longer than 255
    objects->items.push_back(NrbfValue::Double(2.5));
    objects->items.push_back(NrbfValue());

    auto numbers = std::make_shared<NrbfArray>();
    numbers->itemType = NrbfMemberType::Primitive(NrbfPrimitiveType::Int32);
    numbers->items = {NrbfValue::Int32(1), NrbfValue::Int32(-1), NrbfValue::Int32(0x7FFFFFFF)};

    auto points = std::make_shared<NrbfArray>();
    points->itemType = pointType;
    points->items = {second, NrbfValue()};

    auto bytes = std::make_shared<NrbfArray>();
    bytes->itemType = NrbfMemberType::Primitive(NrbfPrimitiveType::Byte);
    bytes->items = {NrbfValue::Byte(0), NrbfValue::Byte(255)};
    // An array whose items are arrays of bytes, with a null among them, covers the item type that
    // itself names a primitive type.
    auto jagged = std::make_shared<NrbfArray>();
    jagged->itemType = NrbfMemberType::PrimitiveArray(NrbfPrimitiveType::Byte);
    jagged->items = {NrbfValue::Array(bytes), NrbfValue()};

    auto names = std::make_shared<NrbfArray>();
    names->itemType = NrbfMemberType::String();
    // A null and an empty string stand side by side because they must stay different after a round
    // trip.
    names->items = {NrbfValue::String("first name"), NrbfValue(), NrbfValue::String("")};

    auto p = [](NrbfPrimitiveType t) { return NrbfMemberType::Primitive(t); };
    // These primitives are built from raw bits. The time span counts units of 100 nanoseconds, so
    // 36000000000 is one hour, and 0x80 in a signed byte is -128, kept without sign extension.
    engine::NrbfPrimitive ticks{NrbfPrimitiveType::TimeSpan, 36000000000ull, {}};
    engine::NrbfPrimitive date{NrbfPrimitiveType::DateTime, 0x48D4A5B1C2D3E4F5ull, {}};
    engine::NrbfPrimitive sbyte{NrbfPrimitiveType::SByte, 0x80, {}};
    engine::NrbfPrimitive u16{NrbfPrimitiveType::UInt16, 0xFFFF, {}};

    auto root = std::make_shared<NrbfObject>("Sluice.Probe", "Probe, Version=2.0.0.0");
    // Values sit at the edges of their types where a wrong width or sign would show: the lowest
    // Int64, all bits set in the unsigned types, and characters that take two and four bytes in
    // UTF-8. Members typed as Object hold a number, a string and arrays, so there the stream
    // itself must say what each value is.
    root->Add("flag", p(NrbfPrimitiveType::Boolean), NrbfValue::Bool(true))
        .Add("byte", p(NrbfPrimitiveType::Byte), NrbfValue::Byte(200))
        .Add("e", p(NrbfPrimitiveType::Char), NrbfValue::Char(U'\u00E9'))
        .Add("smile", p(NrbfPrimitiveType::Char), NrbfValue::Char(U'\U0001F600'))
        .Add("i16", p(NrbfPrimitiveType::Int16), NrbfValue::Int16(-2))
        .Add("i32", p(NrbfPrimitiveType::Int32), NrbfValue::Int32(-123456))
        .Add("i64", p(NrbfPrimitiveType::Int64), NrbfValue::Int64(INT64_MIN))
        .Add("u32", p(NrbfPrimitiveType::UInt32), NrbfValue::UInt32(0xFFFFFFFFu))
        .Add("u64", p(NrbfPrimitiveType::UInt64), NrbfValue::UInt64(~0ull))
        .Add("sbyte", p(NrbfPrimitiveType::SByte), NrbfValue::Primitive(sbyte))
        .Add("u16", p(NrbfPrimitiveType::UInt16), NrbfValue::Primitive(u16))
        .Add("single", p(NrbfPrimitiveType::Single), NrbfValue::Single(1.5f))
        .Add("double", p(NrbfPrimitiveType::Double), NrbfValue::Double(-0.25))
        .Add("span", p(NrbfPrimitiveType::TimeSpan), NrbfValue::Primitive(ticks))
        .Add("date", p(NrbfPrimitiveType::DateTime), NrbfValue::Primitive(date))
        .Add("money", p(NrbfPrimitiveType::Decimal), NrbfValue::Decimal("12.50"))
        .Add("name", NrbfMemberType::String(), NrbfValue::String("h\xC3\xA9llo"))
        .Add("nothing", NrbfMemberType::String(), NrbfValue())
        .Add("long", NrbfMemberType::String(), NrbfValue::String(std::string(longString, 'x')))
        .Add("boxed", NrbfMemberType::Object(), NrbfValue::Int32(7))
        .Add("any", NrbfMemberType::Object(), NrbfValue::String("loose"))
        .Add("first", pointType, first)
        .Add("second", pointType, second)
        .Add("again", pointType, first)
        .Add("objects", NrbfMemberType::ObjectArray(), NrbfValue::Array(objects))
        .Add("numbers", NrbfMemberType::PrimitiveArray(NrbfPrimitiveType::Int32), NrbfValue::Array(numbers))
        .Add("points", NrbfMemberType::Object(), NrbfValue::Array(points))
        .Add("jagged", NrbfMemberType::Object(), NrbfValue::Array(jagged))
        .Add("names", NrbfMemberType::StringArray(), NrbfValue::Array(names))
        .Add("list", NrbfStringList::MemberType(), NrbfStringList::Make(std::vector<std::string>{"a"}));
    return NrbfValue::Object(root);
}

size_t Occurrences(const std::vector<uint8_t>& bytes, std::string_view text) {
    size_t n = 0;
    // Adding on the left avoids the unsigned wrap that subtracting would cause when the text is
    // longer than the bytes. Advancing by one also counts overlapping matches.
    for (size_t i = 0; i + text.size() <= bytes.size(); ++i) {
        if (std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i))) ++n;
    }
    return n;
}

TEST(Nrbf, RoundTripsEveryKindOfValue) {
    const NrbfValue model = EveryKindModel();
    engine::NrbfWriteResult w = NrbfWriter::Write(model);
    ASSERT_TRUE(w.ok) << w.error;
    NrbfReadResult r = ReadBytes(w.bytes);
    ASSERT_TRUE(r.ok) << r.error;
    // Equality of the graphs covers content; the sharing of instances is checked separately below.
    EXPECT_EQ(r.root, model);

    // Writing what was read gives the same bytes.
    engine::NrbfWriteResult again = NrbfWriter::Write(r.root);
    ASSERT_TRUE(again.ok) << again.error;
    // This holds only if reading keeps all that the writer depends on, including which values are
    // shared and the order of members.
    EXPECT_EQ(again.bytes, w.bytes);

    // The second Point reuses the first one's class record, and its library
    // is declared once. The name also appears in the three member types and
    // the array's item type that declare it.
    EXPECT_EQ(Occurrences(w.bytes, "Sluice.Point"), 1u + 3u + 1u);
    EXPECT_EQ(Occurrences(w.bytes, "Geometry, Version=1.0.0.0"), 1u);

    const NrbfObject* root = r.root.AsObject("Sluice.Probe");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Find("first")->Identity(), root->Find("again")->Identity());
    EXPECT_EQ(root->Find("objects")->AsArray()->items[5].Identity(), root->Find("first")->Identity());
    EXPECT_EQ(root->Find("i64")->AsInt64(), INT64_MIN);
    EXPECT_EQ(root->Find("i16")->AsInt32(), -2);
    // The largest UInt64 does not fit in a signed 64-bit result, so the getter gives nothing
    // instead of wrapping to -1. Narrower types such as the Int16 above widen without loss.
    EXPECT_EQ(root->Find("u64")->AsInt64(), std::nullopt);
    EXPECT_EQ(root->Find("single")->AsDouble(), 1.5);
    EXPECT_EQ(root->Find("flag")->AsBool(), true);
    // A character keeps its code point in the bits, not its UTF-8 bytes.
    EXPECT_EQ(root->Find("smile")->AsPrimitive()->bits, 0x1F600u);
}

TEST(Nrbf, WriterRefusesValuesThatDoNotFitTheirType) {
    // Wraps a value in an object with one member, so that the declared type and the value can be
    // made to disagree.
    auto one = [](NrbfMemberType type, NrbfValue value) {
        auto o = std::make_shared<NrbfObject>("C", "Lib");
        o->Add("m", std::move(type), std::move(value));
        return NrbfValue::Object(o);
    };
    // 0x10000 needs 17 bits, one more than an Int16 has.
    engine::NrbfPrimitive wide{NrbfPrimitiveType::Int16, 0x10000, {}};
    auto ints = std::make_shared<NrbfArray>();
    ints->itemType = NrbfMemberType::Primitive(NrbfPrimitiveType::Int32);
    ints->items = {NrbfValue()};
    struct Case {
        const char* name;
        NrbfValue root;
    };
    // The root must be a real object, because the header names it by id and neither a null nor a
    // bare number has one. The class type without a library is refused even though its value is
    // null, since the type has to be written regardless of the value.
    const Case cases[] = {
        {"null root", NrbfValue()},
        {"primitive root", NrbfValue::Int32(1)},
        {"string in a class member", one(NrbfMemberType::Class("D", "Lib"), NrbfValue::String("s"))},
        {"wrong primitive type", one(NrbfMemberType::Primitive(NrbfPrimitiveType::Int32), NrbfValue::Int64(1))},
        {"primitive in a string member", one(NrbfMemberType::String(), NrbfValue::Int32(1))},
        {"value wider than its type", one(NrbfMemberType::Primitive(NrbfPrimitiveType::Int16),
                                          NrbfValue::Primitive(wide))},
        {"class type without library", one(NrbfMemberType::Class("D", ""), NrbfValue())},
        {"null in a primitive array", one(NrbfMemberType::Object(), NrbfValue::Array(ints))},
        {"string array member holding ints", one(NrbfMemberType::StringArray(), NrbfValue::Array(ints))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::NrbfWriteResult w = NrbfWriter::Write(c.root);
        EXPECT_FALSE(w.ok);
        EXPECT_FALSE(w.error.empty());
    }
}

// Deeply nested object arrays, written in place (nested) or by reference.
std::vector<uint8_t> DeepArrays(int depth, bool nested) {
    // With nesting, each array's single item is the next array's record in place, so the reader
    // meets them one inside another. Without it, each array is a separate record that refers to
    // the next id, and the depth appears only when the references are followed.
    Bytes f;
    f.Header(1);
    for (int i = 1; i <= depth; ++i) {
        f.U8(0x10).I32(i).I32(1);  // ArraySingleObject i, one item
        if (!nested) f.U8(0x09).I32(i + 1);
    }
    if (nested) {
        f.U8(0x0A);  // the innermost item
    } else {
        // The last array refers to id depth + 1, so that object must exist; otherwise the stream
        // would be refused for an unknown id instead of its depth.
        f.U8(0x10).I32(depth + 1).I32(0);
    }
    f.U8(0x0B);
    return f.b;
}

TEST(Nrbf, RefusesDamagedAndHostileFiles) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    auto stream = [](auto fill) {
        // Every stream made here declares object 1 as its root, so a case fails for what follows
        // the header and not for the header itself.
        Bytes f;
        f.Header(1);
        fill(f);
        return f.b;
    };
    // A class "C" in library 2 with one member of the given kind.
    auto oneMember = [](Bytes& f, uint8_t kind) {
        // Stops right before the member's value, which the caller appends. Type code 0x03 must be
        // followed by a class name, while 0x01 and 0x02 carry no extra information.
        f.U8(0x0C).I32(2).Str("Lib");
        f.U8(0x05).I32(1).Str("C").I32(1).Str("m").U8(kind);
        if (kind == 0x03) f.Str("System.Object");
        f.I32(2);
    };
    std::vector<uint8_t> wrongVersion = TwoPuzzlesFile();
    // Offset 9 follows the record type byte, the 4-byte root id and the 4-byte header id; it is
    // the lowest byte of the major version.
    wrongVersion[9] = 2;  // major version
    std::vector<uint8_t> headerless = TwoPuzzlesFile();
    // The header record is 17 bytes long: one type byte and four 4-byte integers.
    headerless.erase(headerless.begin(), headerless.begin() + 17);

    // Counts of 0x7FFFFFFF must be refused before anything is allocated for them, as a few bytes
    // could otherwise ask for billions of slots. The claimed string of 0x50, or 80, bytes has one
    // byte behind it. In the five-byte prefix each byte gives seven bits and the last adds 0x0F
    // shifted by 28, which makes 2^32 - 1. The null run of 3 overflows an array of 2.
    const Case cases[] = {
        {"string length beyond the end", stream([](Bytes& f) { f.U8(0x06).I32(1).U8(0x50).U8('a'); }),
         "runs past the end"},
        {"string array of 2^31-1 nulls",
         stream([](Bytes& f) { f.U8(0x11).I32(1).I32(0x7FFFFFFF).U8(0x0E).I32(0x7FFFFFFF).U8(0x0B); }),
         "array items"},
        {"member count 2^31-1", stream([](Bytes& f) { f.U8(0x04).I32(1).Str("C").I32(0x7FFFFFFF).U8(0x0B); }),
         "member count"},
        {"negative array length", stream([](Bytes& f) { f.U8(0x11).I32(1).I32(-1).U8(0x0B); }), "negative"},
        {"primitive array longer than the file",
         stream([](Bytes& f) { f.U8(0x0F).I32(1).I32(0x7FFFFFFF).U8(0x08).U8(0x0B); }), "runs past the end"},
        {"reference to an unknown id",
         stream([](Bytes& f) { f.U8(0x10).I32(1).I32(1).U8(0x09).I32(7).U8(0x0B); }), "unknown object 7"},
        {"root id that names nothing", [] {
             // Built without the helper because the header has to name root 5, while the stream
             // defines just object 1.
             Bytes f;
             f.Header(5).U8(0x06).I32(1).Str("s").U8(0x0B);
             return f.b;
         }(), "unknown object 5"},
        {"unknown record type", stream([](Bytes& f) { f.U8(0x30); }), "unknown record type 48"},
        {"record out of place", stream([](Bytes& f) { f.U8(0x09).I32(1).U8(0x0B); }), "not expected"},
        {"cyclic reference",
         stream([](Bytes& f) { f.U8(0x10).I32(1).I32(1).U8(0x09).I32(1).U8(0x0B); }), "cyclic"},
        {"five-byte length prefix over 2^31-1",
         stream([](Bytes& f) { f.U8(0x06).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x0F); }), "too large"},
        {"null run overflowing its array",
         stream([](Bytes& f) { f.U8(0x11).I32(1).I32(2).U8(0x0D).U8(3).U8(0x0B); }), "overflows"},
        {"null run as a member value",
         stream([&](Bytes& f) { oneMember(f, 0x02); f.U8(0x0D).U8(2).U8(0x0B); }), "outside an array"},
        {"object id used twice",
         stream([](Bytes& f) { f.U8(0x06).I32(1).Str("a").U8(0x06).I32(1).Str("b").U8(0x0B); }),
         "defined twice"},
        {"class id without metadata", stream([](Bytes& f) { f.U8(0x01).I32(1).I32(9).U8(0x0B); }),
         "metadata 9 not found"},
        {"unknown library",
         stream([](Bytes& f) { f.U8(0x05).I32(1).Str("C").I32(0).I32(7).U8(0x0B); }), "unknown library 7"},
        {"class record without member types",
         stream([](Bytes& f) { f.U8(0x03).I32(1).Str("C").I32(0).I32(2).U8(0x0B); }), "not supported"},
        {"string where a class object belongs",
         stream([&](Bytes& f) { oneMember(f, 0x03); f.U8(0x06).I32(3).Str("s").U8(0x0B); }), "not the class"},
        {"primitive in a string member",
         stream([&](Bytes& f) { oneMember(f, 0x01); f.U8(0x08).U8(0x08).I32(5).U8(0x0B); }),
         "primitive value where a string"},
        {"bad UTF-8 char",
         stream([](Bytes& f) { f.U8(0x0F).I32(1).I32(1).U8(0x03).U8(0xFF).U8(0x0B); }), "UTF-8"},
        {"wrong format version", wrongVersion, "version 2.0"},
        {"no header record", headerless, "no header"},
        {"no end record", stream([](Bytes& f) { f.U8(0x06).I32(1).Str("s"); }), "no end record"},
        {"empty file", {}, "header"},
        {"records nested 10000 deep", DeepArrays(10000, true), "nested deeper"},
        {"reference chain 100 long", DeepArrays(100, false), "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NrbfReadResult r = ReadBytes(c.bytes);
        EXPECT_FALSE(r.ok);
        // Matching part of the message proves that the stream was refused for the intended reason
        // and not for some earlier slip in the test's own bytes.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        // A failed read hands out no partly built graph.
        EXPECT_TRUE(r.root.IsNull());
    }
}

TEST(Nrbf, LimitsAreSetByTheCaller) {
    // Within the limits the same shapes read fine.
    EXPECT_TRUE(ReadBytes(DeepArrays(60, true)).ok);
    // References have the tighter bound: a chain of 30 reads and one of 100 is refused, while
    // records written in place still read at 60.
    EXPECT_TRUE(ReadBytes(DeepArrays(30, false)).ok);
    NrbfLimits tight;
    // The save's item array has 4 slots, counting its two nulls, so a limit of 3 is just too
    // small.
    tight.maxSlots = 3;
    NrbfReadResult r = ReadBytes(TwoPuzzlesFile(), tight);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("array items"), std::string::npos) << r.error;
}

std::vector<std::vector<uint8_t>> ValidFiles() {
    // A string of 130 characters still needs a two-byte length prefix but keeps the file short.
    // That matters because the tests below read the file again for each byte, so their work grows
    // with the square of its size.
    return {TwoPuzzlesFile(), FreshFile(), NrbfWriter::Write(EveryKindModel(130)).bytes};
}

TEST(Nrbf, EveryTruncationIsRefused) {
    for (const std::vector<uint8_t>& file : ValidFiles()) {
        ASSERT_TRUE(ReadBytes(file).ok);
        // The range runs from the empty prefix to the file without its last byte. That byte is the
        // end record, so even the longest prefix must be refused.
        for (size_t n = 0; n < file.size(); ++n) {
            NrbfReadResult r = NrbfReader::Read(std::span<const uint8_t>(file.data(), n));
            ASSERT_FALSE(r.ok) << "prefix of " << n << " bytes";
            ASSERT_FALSE(r.error.empty());
        }
    }
}

TEST(Nrbf, EverySingleByteChangeIsRefusedOrReadsConsistently) {
    // Whatever the reader accepts must be a graph the writer can write and
    // the reader read back unchanged.
    for (std::vector<uint8_t> file : ValidFiles()) {
        for (size_t i = 0; i < file.size(); ++i) {
            // The masks flip the lowest bit, the highest bit and all bits, which gives small
            // changes to counts and ids, sign changes or longer length prefixes, and entirely
            // different values.
            for (uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
                file[i] ^= mask;
                NrbfReadResult r = ReadBytes(file);
                // Acceptance is legitimate for some changes, such as another letter in a string,
                // so no verdict is expected, only consistency.
                if (r.ok) {
                    ASSERT_LE(r.end, file.size());
                    engine::NrbfWriteResult w = NrbfWriter::Write(r.root);
                    ASSERT_TRUE(w.ok) << "byte " << i << ": " << w.error;
                    NrbfReadResult again = ReadBytes(w.bytes);
                    ASSERT_TRUE(again.ok) << "byte " << i << ": " << again.error;
                    // Compared with the graph just read, not with the unaltered file's, since the
                    // change may have altered its content.
                    ASSERT_EQ(again.root, r.root) << "byte " << i;
                } else {
                    ASSERT_FALSE(r.error.empty());
                }
                // A second XOR with the same mask restores the byte, so each attempt differs from
                // the valid file in one place.
                file[i] ^= mask;
            }
        }
    }
}

}  // namespace
