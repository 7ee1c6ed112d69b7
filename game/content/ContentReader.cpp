/*
 * Turns JSON text into a tree while refusing repeated keys and deep nesting, then walks that tree
 * through tables of keys and callbacks. DocumentBuilder receives the parser's events and keeps two
 * stacks in step, the open containers and their path labels, so an error can name its place. Parse
 * hands the tree over only when the whole text was accepted. ReadKeys and ReadList pass each value
 * to a callback with its path and stop at the first false, leaving the message in the shared error
 * string.
 */
#include "game/content/ContentReader.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/content/JsonValues.h"

using json = nlohmann::json;

namespace {

// Two lowercase digits, high half first: byte 10 gives "0a".
std::string Hex(unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[byte >> 4], kDigits[byte & 0xf]};
}

// Builds the document event by event, keeping the path of the value being
// built for the messages, and stops at the first problem.
class DocumentBuilder {
public:
    json root;
    std::string error;  // first problem found, without the file name

    explicit DocumentBuilder(std::string_view topKey) : topKey_(topKey) {}

    bool null() { return Place(json(nullptr)); }
    bool boolean(bool value) { return Place(json(value)); }
    bool number_integer(json::number_integer_t value) { return Place(json(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Place(json(value)); }
    bool number_float(json::number_float_t value, const std::string&) { return Place(json(value)); }
    bool string(std::string& value) { return Place(json(std::move(value))); }
    bool binary(json::binary_t& value) { return Place(json(std::move(value))); }

    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Earlier keys are already in the open object, because Slot inserts each one when its value
    // arrives; that is what makes `contains` find a repeat. A stack of one means the file's own
    // object, which has no path to name. Returning false ends the parse.
    bool key(std::string& name) {
        if (stack_.back()->contains(name)) {
            error = stack_.size() == 1 ? topKey_ + " '" + name + "' is given twice"
                                       : Path() + ": key '" + name + "' is given twice";
            return false;
        }
        // One pending key is enough: a nested object overwrites it only after Open has used it for
        // the slot and label.
        pendingKey_ = name;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
        std::string text;
        for (const char c : std::string_view(problem.what())) {
            // The parser quotes the bytes it choked on; keep messages printable.
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7f) text += c;
            else text += "\\x" + Hex(byte);
        }
        const auto at = text.find("at line ");
        const auto colon = at == std::string::npos ? std::string::npos : text.find(": ", at);
        if (colon != std::string::npos) {
            error = text.substr(at + 3, colon - at - 3) + ": not valid JSON: " + text.substr(colon + 2);
        } else {
            // A number out of range names no line: "[json.exception.out_of_range.406] number overflow ..."
            const auto tag = text.find("] ");
            error = "not valid JSON: " + (tag == std::string::npos ? text : text.substr(tag + 2));
        }
        return false;
    }

private:
    std::string topKey_;
    // Open containers, outermost first, as pointers into `root`. They stay valid because a list
    // grows only when its next item arrives, and by then the containers inside it are closed.
    std::vector<json*> stack_;
    // One label for each entry of stack_; the first is the root's and is empty.
    std::vector<std::string> labels_;
    std::string pendingKey_;

    // Labels "", ".pieces", "[2]", ".cells" give "pieces[2].cells". Only a leading dot is dropped,
    // so a list at the top keeps its bracket.
    std::string Path() const {
        std::string path;
        for (std::size_t i = 1; i < labels_.size(); ++i) path += labels_[i];
        if (!path.empty() && path[0] == '.') path.erase(0, 1);
        return path;
    }

    // Where the next value goes and how a message names it.
    std::pair<json*, std::string> Slot() {
        if (stack_.empty()) return {&root, ""};
        json& parent = *stack_.back();
        if (parent.is_array()) {
            // The size is read before the push, so the third item is labelled "[2]". The null
            // holds the place until the caller writes the value.
            const std::string label = "[" + std::to_string(parent.size()) + "]";
            parent.push_back(nullptr);
            return {&parent.back(), label};
        }
        return {&parent[pendingKey_], "." + pendingKey_};
    }

    bool Place(json value) {
        *Slot().first = std::move(value);
        return true;
    }

    // A list or object deeper than the limit is refused as it is parsed, so
    // nothing that walks the document afterwards can run out of stack.
    bool Open(json container) {
        // Checked before Slot adds anything, so the path in the message is that of the container
        // which would have held the refused one.
        if (stack_.size() >= JsonValues::kDeepest) {
            const std::string path = Path();
            error = (path.empty() ? "" : path + ": ") + "lists and objects nested more than " +
                    std::to_string(JsonValues::kDeepest) + " deep";
            return false;
        }
        auto [slot, label] = Slot();
        *slot = std::move(container);
        stack_.push_back(slot);
        labels_.push_back(std::move(label));
        return true;
    }

    bool Close() {
        stack_.pop_back();
        labels_.pop_back();
        return true;
    }
};

}  // namespace

std::string ContentReader::Parse(std::string_view text, json& root, std::string_view topKey) {
    DocumentBuilder builder(topKey);
    // Text left over after the end of the document is refused too, since sax_parse is strict by
    // default. The plain message covers a failure that recorded none.
    if (!json::sax_parse(text, &builder)) return builder.error.empty() ? "not valid JSON" : builder.error;
    // On failure the caller's `root` keeps what it held.
    root = std::move(builder.root);
    return {};
}

bool ContentReader::Fail(const std::string& where, const std::string& problem) {
    error_ = where.empty() ? problem : where + ": " + problem;
    return false;
}

bool ContentReader::ReadKeys(const json& object, const std::string& where, const std::vector<Key>& keys) {
    // The caller must already know that this is an object; nothing here checks it.
    for (const auto& [name, value] : object.items()) {
        bool known = false;
        for (const Key& k : keys) known = known || name == k.name;
        if (!known) return Fail(where, "unknown " + (where.empty() ? topKey_ : std::string("key")) + " '" + name + "'");
    }
    for (const Key& k : keys) {
        if (!k.read) continue;
        const auto it = object.find(k.name);
        // An absent key is passed over without an error, so a required one is for the caller to
        // check. A reader that returns false must have recorded its own message.
        if (it != object.end() && !k.read(*it, Path(where, k.name))) return false;
    }
    return true;
}

bool ContentReader::ReadList(const json& list, const std::string& where,
                             const std::function<bool(const json&, const std::string&)>& read,
                             const std::string& notAList) {
    // An empty list succeeds without calling `read`.
    if (!list.is_array()) return Fail(where, notAList);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!read(list[i], where + "[" + std::to_string(i) + "]")) return false;
    return true;
}

std::string ContentReader::Path(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}
