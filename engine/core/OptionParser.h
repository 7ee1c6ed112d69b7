#pragma once
// A command line read against a table of options: each option has a name,
// takes a value or not, and a handler that takes it or says what is wrong.
// The words that are not options are the positional arguments. The parser
// only reads; what a problem is called and how it is shown stay with the
// entry point, so each keeps its own messages.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class OptionParser {
public:
    // "" when taken, else the problem, shown as it stands.
    using Handler = std::function<std::string(const std::string& value)>;
    using FlagHandler = std::function<std::string()>;

    // An option without a value.
    OptionParser& Flag(std::string name, FlagHandler handler);
    // An option followed by its value (the next word, whatever it looks
    // like). `missing` is the problem when no word follows; "" treats the
    // option as unknown then.
    OptionParser& Value(std::string name, Handler handler, std::string missing = {});
    // An option whose value is a number (ParseNumber) or a whole number
    // (ParseWhole) that `take` accepts; `problem` when it is missing, not a
    // number, or refused.
    OptionParser& Number(std::string name, std::function<bool(double)> take, std::string problem);
    OptionParser& Whole(std::string name, std::function<bool(long long)> take, std::string problem);
    // "--help" and "-h": parsing stops there and help() is true.
    OptionParser& Help();
    // Words that are not options. Without a handler every word must be an
    // option; with one, a word starting with "--" still must.
    OptionParser& Positional(Handler handler);
    // The problem for a word that is no option (default: "unknown option WORD").
    OptionParser& Unknown(Handler describe);

    // A handler for the one positional argument `what` (a "level file"):
    // a second one is the problem "one WHAT only (got 'A' and 'B')". In a
    // plain string an empty one counts as not given yet.
    static Handler One(std::string& into, std::string what);
    static Handler One(std::optional<std::string>& into, std::string what);

    // Reads every word in order and stops at the first problem or at help:
    // "" or that problem.
    std::string Parse(const std::vector<std::string>& args);
    bool help() const { return help_; }

private:
    struct Option {
        std::string name;
        bool takesValue = false;
        Handler handler;
        std::string missing;
    };
    const Option* Find(const std::string& word) const;

    std::vector<Option> options_;
    Handler positional_;
    Handler unknown_;
    bool helpOption_ = false;
    bool help_ = false;
};

}  // namespace engine
