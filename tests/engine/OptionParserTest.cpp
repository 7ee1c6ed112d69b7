// The option table the entry points read their command lines with.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/OptionParser.h"

using engine::OptionParser;

namespace {

struct Read {
    std::string file;
    std::string name;
    double speed = 1;
    long long count = 0;
    bool quiet = false;
};

// A parser as an entry point builds one.
OptionParser Table(Read& read) {
    OptionParser parser;
    parser.Help()
        .Flag("--quiet", [&] {
            read.quiet = true;
            return std::string();
        })
        .Value("--name", [&](const std::string& v) {
            read.name = v;
            return std::string();
        }, "--name needs a name")
        .Number("--speed", [&](double v) {
            if (v <= 0) return false;
            read.speed = v;
            return true;
        }, "--speed needs a number above 0")
        .Whole("--count", [&](long long v) {
            if (v < 1 || v > 9) return false;
            read.count = v;
            return true;
        }, "--count needs 1 to 9")
        .Positional(OptionParser::One(read.file, "file"));
    return parser;
}

TEST(OptionParserTest, ReadsATableOfOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    const Case cases[] = {
        {{}, ""},
        {{"a.json", "--quiet", "--name", "--speed", "--speed", "2.5", "--count", "3"}, ""},  // a value is the next word
        {{"--name"}, "--name needs a name"},
        {{"--speed"}, "--speed needs a number above 0"},
        {{"--speed", "0"}, "--speed needs a number above 0"},
        {{"--speed", "2x"}, "--speed needs a number above 0"},
        {{"--count", "2.5"}, "--count needs 1 to 9"},
        {{"--count", "10"}, "--count needs 1 to 9"},
        {{"--loud"}, "unknown option --loud"},
        {{"a", "b"}, "one file only (got 'a' and 'b')"},
        {{"--loud", "--name"}, "unknown option --loud"},  // the first problem
        {{"-x"}, ""},                                      // a single dash is a positional word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Read read;
        OptionParser parser = Table(read);
        EXPECT_EQ(parser.Parse(c.args), c.problem);
        EXPECT_FALSE(parser.help());
    }

    Read read;
    OptionParser parser = Table(read);
    ASSERT_EQ(parser.Parse({"a.json", "--quiet", "--name", "--speed", "--speed", "2.5", "--count", "3"}), "");
    EXPECT_EQ(read.file, "a.json");
    EXPECT_TRUE(read.quiet);
    EXPECT_EQ(read.name, "--speed");
    EXPECT_DOUBLE_EQ(read.speed, 2.5);
    EXPECT_EQ(read.count, 3);
}

TEST(OptionParserTest, HelpStopsWhereItStands) {
    for (const char* word : {"--help", "-h"}) {
        Read read;
        OptionParser parser = Table(read);
        EXPECT_EQ(parser.Parse({"--quiet", word, "--loud"}), "") << word;
        EXPECT_TRUE(parser.help());
        EXPECT_TRUE(read.quiet);
    }
    Read read;
    OptionParser parser = Table(read);
    EXPECT_EQ(parser.Parse({"--loud", "--help"}), "unknown option --loud");
    EXPECT_FALSE(parser.help());
    // Without Help() it is an option like any other.
    EXPECT_EQ(OptionParser().Parse({"--help"}), "unknown option --help");
}

TEST(OptionParserTest, EntryPointsSayWhatIsUnknownAndMissing) {
    std::optional<std::string> file;
    std::string level;
    OptionParser parser;
    parser.Value("--level", [&](const std::string& v) {
        level = v;
        return std::string();
    });
    parser.Unknown([](const std::string& w) { return "unknown or incomplete option " + w; });
    // No positional handler: every word must be an option; a value with no
    // "missing" text is unknown when absent.
    EXPECT_EQ(parser.Parse({"a.json"}), "unknown or incomplete option a.json");
    EXPECT_EQ(parser.Parse({"--level"}), "unknown or incomplete option --level");
    EXPECT_EQ(parser.Parse({"--level", ""}), "");

    OptionParser files;
    files.Positional(OptionParser::One(file, "level file"));
    EXPECT_EQ(files.Parse({""}), "");
    EXPECT_EQ(files.Parse({"b"}), "one level file only (got '' and 'b')");  // an empty file was given
}

}  // namespace
