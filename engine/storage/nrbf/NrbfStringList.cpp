#include "engine/storage/nrbf/NrbfStringList.h"

#include <memory>
#include <utility>

#include "engine/core/PrintableText.h"

namespace engine {
namespace {

std::optional<std::vector<std::string>> Refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

NrbfMemberType NrbfStringList::MemberType() {
    return NrbfMemberType::SystemClass(std::string(kClassName));
}

int32_t NrbfStringList::GrownCapacity(size_t count) {
    if (count == 0) return 0;
    int64_t capacity = 4;
    while (capacity < static_cast<int64_t>(count) && capacity < 0x40000000) capacity *= 2;
    return capacity < static_cast<int64_t>(count) ? 0x7FFFFFFF : static_cast<int32_t>(capacity);
}

NrbfValue NrbfStringList::Make(const std::vector<std::string>& items) {
    std::vector<NrbfValue> values;
    values.reserve(items.size());
    for (const std::string& s : items) values.push_back(NrbfValue::String(s));
    const auto count = static_cast<int32_t>(items.size());
    return Make(std::move(values), GrownCapacity(items.size()), count);
}

NrbfValue NrbfStringList::Make(std::vector<NrbfValue> items, int32_t capacity, int32_t version) {
    const auto size = static_cast<int32_t>(items.size());
    auto array = std::make_shared<NrbfArray>();
    array->itemType = NrbfMemberType::String();
    array->items = std::move(items);
    if (capacity > size) array->items.resize(static_cast<size_t>(capacity));

    auto list = std::make_shared<NrbfObject>(std::string(kClassName), "");
    list->Add("_items", NrbfMemberType::StringArray(), NrbfValue::Array(std::move(array)));
    list->Add("_size", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32), NrbfValue::Int32(size));
    list->Add("_version", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32), NrbfValue::Int32(version));
    return NrbfValue::Object(std::move(list));
}

std::optional<std::vector<std::string>> NrbfStringList::Read(const NrbfValue& value, std::string* error) {
    // Any assembly qualification will do: older runtimes name mscorlib 2.0.
    constexpr std::string_view kPrefix = "System.Collections.Generic.List`1[[System.String,";
    const NrbfObject* list = value.AsObject();
    if (!list) return Refuse(error, "not a list object");
    if (list->className.compare(0, kPrefix.size(), kPrefix) != 0) {
        return Refuse(error, "class " + PrintableText(list->className) + " is not a list of strings");
    }
    const NrbfValue* itemsValue = list->Find("_items");
    const NrbfValue* sizeValue = list->Find("_size");
    if (!itemsValue || !sizeValue) return Refuse(error, "list without _items or _size");
    const std::optional<int32_t> size = sizeValue->AsInt32();
    if (!size || *size < 0) return Refuse(error, "list with a bad _size");
    if (*size == 0) return std::vector<std::string>{};

    const NrbfArray* items = itemsValue->AsArray();
    if (!items || items->itemType.binaryType != NrbfBinaryType::String) {
        return Refuse(error, "list whose _items is not a string array");
    }
    if (static_cast<size_t>(*size) > items->items.size()) {
        return Refuse(error, "list _size " + std::to_string(*size) + " beyond its " +
                                 std::to_string(items->items.size()) + " slots");
    }
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(*size));
    for (int32_t i = 0; i < *size; ++i) {
        const std::string* s = items->items[static_cast<size_t>(i)].AsString();
        if (!s) return Refuse(error, "list item " + std::to_string(i) + " is null");
        out.push_back(*s);
    }
    return out;
}

}  // namespace engine
