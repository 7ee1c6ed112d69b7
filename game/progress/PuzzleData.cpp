#include "game/progress/PuzzleData.h"

#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/PrintableText.h"
#include "engine/storage/nrbf/NrbfReader.h"
#include "engine/storage/nrbf/NrbfStringList.h"
#include "engine/storage/nrbf/NrbfValue.h"
#include "engine/storage/nrbf/NrbfWriter.h"

using engine::NrbfMemberType;
using engine::NrbfValue;

namespace {

NrbfValue OptionalString(const std::optional<std::string>& text) {
    return text ? NrbfValue::String(*text) : NrbfValue::Null();
}

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// A string member: present, and a string or null.
bool ReadString(const engine::NrbfObject& data, const char* name, std::optional<std::string>& out,
                std::string* error) {
    const NrbfValue* value = data.Find(name);
    if (!value) return Fail(error, std::string("PuzzleData has no member ") + name);
    if (value->IsNull()) {
        out.reset();
        return true;
    }
    const std::string* text = value->AsString();
    if (!text) return Fail(error, std::string("PuzzleData.") + name + " is not a string");
    out = *text;
    return true;
}

}  // namespace

std::optional<std::string> PuzzleData::Serialize(std::string* error) const {
    auto data = std::make_shared<engine::NrbfObject>(kClassName, kLibraryName);
    data->Add("completedPuzzles", engine::NrbfStringList::MemberType(), engine::NrbfStringList::Make(completedPuzzles));
    data->Add("lastPuzzlePlayed", NrbfMemberType::String(), OptionalString(lastPuzzlePlayed));
    data->Add("currentIsland", NrbfMemberType::String(), OptionalString(currentIsland));
    engine::NrbfWriteResult written = engine::NrbfWriter::Write(NrbfValue::Object(data));
    if (!written.ok) {
        Fail(error, written.error);
        return std::nullopt;
    }
    return std::string(written.bytes.begin(), written.bytes.end());
}

std::optional<PuzzleData> PuzzleData::Deserialize(std::string_view bytes, std::string* error) {
    std::span<const uint8_t> raw(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    engine::NrbfReadResult read = engine::NrbfReader::Read(raw);
    if (!read.ok) {
        Fail(error, read.error);
        return std::nullopt;
    }
    const engine::NrbfObject* data = read.root.AsObject(kClassName);
    if (!data) {
        const engine::NrbfObject* other = read.root.AsObject();
        // The name is the file's own bytes: shown escaped, so a damaged file
        // cannot put a line break or a terminal's control into a message.
        Fail(error, other ? "the root object is a " + engine::PrintableText(other->className) + ", not a PuzzleData"
                          : std::string("the root is not a PuzzleData object"));
        return std::nullopt;
    }

    PuzzleData out;
    const NrbfValue* list = data->Find("completedPuzzles");
    if (!list) {
        Fail(error, "PuzzleData has no member completedPuzzles");
        return std::nullopt;
    }
    // A null list is a fresh game's progress; anything else must be a
    // well-formed list of strings.
    if (!list->IsNull()) {
        std::string why;
        std::optional<std::vector<std::string>> puzzles = engine::NrbfStringList::Read(*list, &why);
        if (!puzzles) {
            Fail(error, "PuzzleData.completedPuzzles: " + why);
            return std::nullopt;
        }
        out.completedPuzzles = std::move(*puzzles);
    }
    if (!ReadString(*data, "lastPuzzlePlayed", out.lastPuzzlePlayed, error)) return std::nullopt;
    if (!ReadString(*data, "currentIsland", out.currentIsland, error)) return std::nullopt;
    return out;
}
