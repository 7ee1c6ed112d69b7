#include "engine/core/OptionParser.h"

#include <utility>

#include "engine/core/ParseNumber.h"

namespace engine {

OptionParser& OptionParser::Flag(std::string name, FlagHandler handler) {
    options_.push_back({std::move(name), false, [handler = std::move(handler)](const std::string&) { return handler(); }, {}});
    return *this;
}

OptionParser& OptionParser::Value(std::string name, Handler handler, std::string missing) {
    options_.push_back({std::move(name), true, std::move(handler), std::move(missing)});
    return *this;
}

OptionParser& OptionParser::Number(std::string name, std::function<bool(double)> take, std::string problem) {
    return Value(std::move(name), [take = std::move(take), problem](const std::string& value) {
        const auto number = ParseNumber(value);
        return number && take(*number) ? std::string() : problem;
    }, problem);
}

OptionParser& OptionParser::Whole(std::string name, std::function<bool(long long)> take, std::string problem) {
    return Value(std::move(name), [take = std::move(take), problem](const std::string& value) {
        const auto number = ParseWhole(value);
        return number && take(*number) ? std::string() : problem;
    }, problem);
}

OptionParser& OptionParser::Help() {
    helpOption_ = true;
    return *this;
}

OptionParser& OptionParser::Positional(Handler handler) {
    positional_ = std::move(handler);
    return *this;
}

OptionParser& OptionParser::Unknown(Handler describe) {
    unknown_ = std::move(describe);
    return *this;
}

namespace {

std::string Second(const std::string& what, const std::string& first, const std::string& second) {
    return "one " + what + " only (got '" + first + "' and '" + second + "')";
}

}  // namespace

OptionParser::Handler OptionParser::One(std::string& into, std::string what) {
    return [&into, what = std::move(what)](const std::string& word) {
        if (!into.empty()) return Second(what, into, word);
        into = word;
        return std::string();
    };
}

OptionParser::Handler OptionParser::One(std::optional<std::string>& into, std::string what) {
    return [&into, what = std::move(what)](const std::string& word) {
        if (into) return Second(what, *into, word);
        into = word;
        return std::string();
    };
}

const OptionParser::Option* OptionParser::Find(const std::string& word) const {
    for (const Option& option : options_)
        if (option.name == word) return &option;
    return nullptr;
}

std::string OptionParser::Parse(const std::vector<std::string>& args) {
    help_ = false;
    const auto unknown = [this](const std::string& word) { return unknown_ ? unknown_(word) : "unknown option " + word; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (helpOption_ && (word == "--help" || word == "-h")) {
            help_ = true;
            return {};
        }
        std::string problem;
        if (const Option* option = Find(word)) {
            if (!option->takesValue) {
                problem = option->handler({});
            } else if (i + 1 < args.size()) {
                problem = option->handler(args[++i]);
            } else {
                problem = option->missing.empty() ? unknown(word) : option->missing;
            }
        } else if (positional_ && word.rfind("--", 0) != 0) {
            problem = positional_(word);
        } else {
            problem = unknown(word);
        }
        if (!problem.empty()) return problem;
    }
    return {};
}

}  // namespace engine
