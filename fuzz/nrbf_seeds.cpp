// Writes the nrbf_reader fuzzer's starting inputs into the folder named on the
// command line: save files of several shapes, and one graph with every kind
// of record the writer makes, so the fuzzer starts from deep inside the format.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/nrbf/NrbfStringList.h"
#include "engine/storage/nrbf/NrbfValue.h"
#include "engine/storage/nrbf/NrbfWriter.h"
#include "game/progress/PuzzleData.h"

using engine::NrbfMemberType;
using engine::NrbfObject;
using engine::NrbfPrimitiveType;
using engine::NrbfValue;

namespace {

bool Put(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// Primitives of several widths, nulls in runs, a repeated class (ClassWithId),
// a shared object, object and primitive arrays, and a class from another
// library.
std::optional<std::string> EveryKind() {
    const std::string library = "Geometry, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    auto point = [&](int32_t x, int32_t y) {
        auto p = std::make_shared<NrbfObject>("Sluice.Point", library);
        p->Add("x", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32), NrbfValue::Int32(x));
        p->Add("y", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32), NrbfValue::Int32(y));
        return NrbfValue::Object(p);
    };
    const NrbfValue first = point(1, 2);

    auto objects = std::make_shared<engine::NrbfArray>();
    objects->itemType = NrbfMemberType::Object();
    objects->items = {NrbfValue::String("text"), NrbfValue::Int64(-5), NrbfValue(), NrbfValue(), NrbfValue(),
                      first, point(3, 4)};
    auto bytes = std::make_shared<engine::NrbfArray>();
    bytes->itemType = NrbfMemberType::Primitive(NrbfPrimitiveType::Byte);
    bytes->items = {NrbfValue::Byte(1), NrbfValue::Byte(255)};

    auto root = std::make_shared<NrbfObject>("Sluice.Probe", std::string(PuzzleData::kLibraryName));
    root->Add("flag", NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean), NrbfValue::Bool(true));
    root->Add("i16", NrbfMemberType::Primitive(NrbfPrimitiveType::Int16), NrbfValue::Int16(-2));
    root->Add("u64", NrbfMemberType::Primitive(NrbfPrimitiveType::UInt64), NrbfValue::UInt64(UINT64_MAX));
    root->Add("single", NrbfMemberType::Primitive(NrbfPrimitiveType::Single), NrbfValue::Single(1.5f));
    root->Add("double", NrbfMemberType::Primitive(NrbfPrimitiveType::Double), NrbfValue::Double(-0.25));
    root->Add("letter", NrbfMemberType::Primitive(NrbfPrimitiveType::Char), NrbfValue::Char(0x1F600));
    root->Add("money", NrbfMemberType::Primitive(NrbfPrimitiveType::Decimal), NrbfValue::Decimal("12.50"));
    root->Add("name", NrbfMemberType::String(), NrbfValue::String("Sluice"));
    root->Add("none", NrbfMemberType::String(), NrbfValue());
    root->Add("first", NrbfMemberType::Class("Sluice.Point", library), first);
    root->Add("objects", NrbfMemberType::ObjectArray(), NrbfValue::Array(objects));
    root->Add("bytes", NrbfMemberType::PrimitiveArray(NrbfPrimitiveType::Byte), NrbfValue::Array(bytes));
    root->Add("list", engine::NrbfStringList::MemberType(), engine::NrbfStringList::Make({"a", "b", "c", "d", "e"}));

    engine::NrbfWriteResult w = engine::NrbfWriter::Write(NrbfValue::Object(root));
    if (!w.ok) {
        std::fprintf(stderr, "nrbf_seeds: %s\n", w.error.c_str());
        return std::nullopt;
    }
    return std::string(w.bytes.begin(), w.bytes.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nrbf_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::string> all;
    for (int i = 0; i < 65; ++i) all.push_back(std::to_string(i % 9) + "-Puzzle " + std::to_string(i));
    const std::vector<std::pair<std::string, PuzzleData>> saves = {
        {"save-fresh", {{}, std::nullopt, "Island"}},
        {"save-two", {{"1-Door Mat", "2-Elbow"}, "2-Elbow", "IslandTwo"}},
        {"save-deleted", {{}, "", "Island"}},
        {"save-nulls", {{"1-Door Mat"}, std::nullopt, std::nullopt}},
        {"save-all", {all, all.back(), "IslandTwo"}},
    };
    for (const auto& [name, data] : saves) {
        std::optional<std::string> bytes = data.Serialize();
        if (!bytes || !Put(folder, name, *bytes)) return 1;
    }
    std::optional<std::string> every = EveryKind();
    if (!every || !Put(folder, "every-kind", *every)) return 1;
    return 0;
}
