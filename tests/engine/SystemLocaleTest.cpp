#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/SystemLocale.h"

namespace {

// Sets or clears the three variables for one test and puts them back after.
class SystemLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            if (const char* value = std::getenv(kNames[i])) saved[i] = value;
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) Set(kNames[i], saved[i]);
        engine::SystemLocale::SetOverride(std::nullopt);
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved[3];
};

TEST_F(SystemLocaleTest, FirstNonEmptyOfLcAllLcMessagesAndLang) {
    struct Case {
        std::optional<std::string> all, messages, lang;
        std::string expect;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "de_DE.UTF-8"},
        {std::nullopt, "fr_FR.UTF-8", "it_IT.UTF-8", "fr_FR.UTF-8"},
        {"", "", "pt_BR.UTF-8", "pt_BR.UTF-8"},  // set but empty counts as unset
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        Set("LC_ALL", c.all);
        Set("LC_MESSAGES", c.messages);
        Set("LANG", c.lang);
        EXPECT_EQ(engine::SystemLocale::FromEnvironment(), c.expect);
    }
}

TEST_F(SystemLocaleTest, OverrideWinsUntilDropped) {
    Set("LC_ALL", std::string("ja_JP.UTF-8"));
    engine::SystemLocale::SetOverride("ko-KR");
    EXPECT_EQ(engine::SystemLocale::Name(), "ko-KR");
    engine::SystemLocale::SetOverride("");
    EXPECT_EQ(engine::SystemLocale::Name(), "");
    engine::SystemLocale::SetOverride(std::nullopt);
#ifndef __EMSCRIPTEN__
    EXPECT_EQ(engine::SystemLocale::Name(), "ja_JP.UTF-8");
#else
    EXPECT_FALSE(engine::SystemLocale::Name().empty());
#endif
}

}  // namespace
