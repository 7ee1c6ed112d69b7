/*
 * Checks a typed key-value store that keeps its values in memory and in a JSON file under the
 * fixture's config folder. Setters and deletions are expected to reach the file at once, while
 * getters read the copy held by the current world. RunWorldResets drops that copy, so a value read
 * after it must have come from the file; without that call a test would show nothing about the
 * disk. Damaged files are planted with WriteRaw before the first read of a world, since that read
 * loads the file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/WorldReset.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "tests/engine/StorageFixture.h"

namespace engine {
namespace {

using PreferencesTest = testing::StorageFixture;

TEST_F(PreferencesTest, ValuesOfEveryTypeSurviveARestartOfTheWorld) {
    // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
    // "a" of "ais" would become part of \xA7.
    Preferences::SetString("Language", "Fran\xC3\xA7" "ais \"quoted\"\n");
    Preferences::SetFloat("VolumeMusic", -7.0f);
    Preferences::SetFloat("VolumeFX", 0.1f);
    // JSON has no number for infinity, so this value needs a form of its own in the file.
    Preferences::SetFloat("Odd", -INFINITY);
    Preferences::SetInt("waterOn", 0);
    Preferences::SetInt("Lowest", INT_MIN);
    Preferences::SetString("", "empty key");

    EXPECT_TRUE(std::filesystem::exists(config + "/preferences.json"));
    RunWorldResets();

    EXPECT_EQ(Preferences::GetString("Language"), "Fran\xC3\xA7" "ais \"quoted\"\n");
    EXPECT_EQ(Preferences::GetFloat("VolumeMusic"), -7.0f);
    EXPECT_EQ(Preferences::GetFloat("VolumeFX"), 0.1f);
    EXPECT_EQ(Preferences::GetFloat("Odd"), -INFINITY);
    EXPECT_TRUE(Preferences::HasKey("waterOn"));
    // The default 7 differs from the stored 0, so a lost entry can't pass for a kept one.
    EXPECT_EQ(Preferences::GetInt("waterOn", 7), 0);
    EXPECT_EQ(Preferences::GetInt("Lowest"), INT_MIN);
    EXPECT_EQ(Preferences::GetString(""), "empty key");
    // The whole store keeps each value's type.
    const auto all = Preferences::All();
    // Seven distinct keys were set above, the empty one included.
    EXPECT_EQ(all.size(), 7u);
    EXPECT_EQ(all.at("waterOn"), Preferences::Value(0));
    EXPECT_EQ(all.at("VolumeMusic"), Preferences::Value(-7.0f));
    EXPECT_EQ(all.at(""), Preferences::Value(std::string("empty key")));
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(PreferencesTest, MissingKeysAndOtherTypesGiveTheDefault) {
    EXPECT_EQ(Preferences::GetString("Language", "English"), "English");
    EXPECT_EQ(Preferences::GetFloat("VolumeMusic", -7.0f), -7.0f);
    EXPECT_EQ(Preferences::GetInt("waterOn"), 0);
    EXPECT_FALSE(std::filesystem::exists(config)) << "reading must not create files";

    Preferences::SetInt("three", 3);
    // An int isn't converted on reading: the stored 3 gives the default 1.5, not 3.0.
    EXPECT_EQ(Preferences::GetFloat("three", 1.5f), 1.5f);
    EXPECT_EQ(Preferences::GetString("three", "none"), "none");
    // HasKey looks at the key alone, whatever type its value has.
    EXPECT_TRUE(Preferences::HasKey("three"));

    // Setting another type replaces the value and its type, also on disk.
    Preferences::SetFloat("three", 3.0f);
    RunWorldResets();
    EXPECT_EQ(Preferences::GetInt("three", -1), -1);
    EXPECT_EQ(Preferences::GetFloat("three"), 3.0f);
}

TEST_F(PreferencesTest, DeletionsAreWrittenThrough) {
    Preferences::SetInt("MenuHasAnimated", 1);
    Preferences::SetString("Language", "German");
    Preferences::SetFloat("VolumeFX", -20.0f);
    Preferences::DeleteKey("MenuHasAnimated");
    // No Save call comes before this reset, so DeleteKey itself must have updated the file.
    RunWorldResets();
    EXPECT_FALSE(Preferences::HasKey("MenuHasAnimated"));
    EXPECT_EQ(Preferences::GetString("Language"), "German");

    Preferences::DeleteAll();
    RunWorldResets();
    EXPECT_FALSE(Preferences::HasKey("Language"));
    EXPECT_FALSE(Preferences::HasKey("VolumeFX"));
}

TEST_F(PreferencesTest, ChangesOnDiskAreSeenAfterAWorldReset) {
    Preferences::SetString("Language", "French");
    WriteRaw(config + "/preferences.json", R"({"Language": {"string": "Korean"}})");
    EXPECT_EQ(Preferences::GetString("Language"), "French") << "the world keeps its copy";
    RunWorldResets();
    EXPECT_EQ(Preferences::GetString("Language"), "Korean");
}

TEST_F(PreferencesTest, DamagedFileGivesDefaultsOnceLoggedAndIsKeptAside) {
    // No sample holds a usable entry, so the getters below must all fall back. 4294967296 is 2^32,
    // too big for a 32-bit int, and 1e300 is far above the largest float, about 3.4e38.
    const std::vector<std::string> damaged = {
        "{\"Language\": {\"string\": \"Fren",          // cut short
        "",                                             // empty
        "[1, 2, 3]",                                    // not an object
        "\x89PNG\r\n\x1a\n",                           // not text at all
        R"({"Language": "French"})",                    // value without its type
        R"({"Language": {"string": 5}})",               // wrong type inside
        R"({"Language": {"string": "a", "int": 1}})",   // two types
        R"({"waterOn": {"int": 1.5}})",                 // float as integer
        R"({"waterOn": {"int": 4294967296}})",          // out of range
        R"({"VolumeFX": {"float": 1e300}})",            // out of float range
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        const std::string path = config + "/preferences.json";
        // Removes the file and the ".damaged" copy of the previous round, which could otherwise
        // satisfy the check further down.
        std::filesystem::remove_all(config);
        WriteRaw(path, bytes);
        RunWorldResets();
        // Cleared after the reset and before the first read, so that the count below covers this
        // load alone.
        Log::Clear();

        EXPECT_EQ(Preferences::GetString("Language", "English"), "English");
        EXPECT_EQ(Preferences::GetInt("waterOn", 9), 9);
        EXPECT_EQ(Preferences::GetFloat("VolumeFX", -3.0f), -3.0f);
        EXPECT_FALSE(Preferences::HasKey("Language"));
        // Four reads came before this, but the file is loaded and reported once.
        EXPECT_EQ(testing::StorageFixture::LinesContaining("[Preferences]"), 1);
        EXPECT_EQ(ReadRaw(path), bytes) << "reading must leave the file alone";

        // The first write has to replace the damaged file, so its old bytes must be moved to
        // ".damaged" by then.
        Preferences::SetFloat("VolumeMusic", -7.0f);
        EXPECT_EQ(ReadRaw(path + ".damaged"), bytes);
        RunWorldResets();
        EXPECT_EQ(Preferences::GetFloat("VolumeMusic"), -7.0f);
        EXPECT_FALSE(Preferences::HasKey("Language"));
    }
}

TEST_F(PreferencesTest, ReadableEntriesOfAPartlyDamagedFileAreKept) {
    WriteRaw(config + "/preferences.json",
             R"({"Language": {"string": "Italian"}, "VolumeFX": [1], "waterOn": {"int": 0}})");
    EXPECT_EQ(Preferences::GetString("Language"), "Italian");
    EXPECT_EQ(Preferences::GetInt("waterOn", 1), 0);
    // [1] is not an object naming a type, so this entry alone is dropped.
    EXPECT_FALSE(Preferences::HasKey("VolumeFX"));
    EXPECT_EQ(testing::StorageFixture::LinesContaining("[Preferences]"), 1);
}

TEST_F(PreferencesTest, UnwritableFolderKeepsValuesInMemoryAndSaveRetries) {
    // A file where the folder should be: no write can succeed.
    WriteRaw(config, "in the way");
    Preferences::SetInt("waterOn", 0);
    EXPECT_EQ(Preferences::GetInt("waterOn", 5), 0);
    EXPECT_FALSE(Preferences::Save());
    // A lower bound, because SetInt and Save both try to write and each may log its failure.
    EXPECT_GE(testing::StorageFixture::LinesContaining("[Preferences]"), 1);

    std::filesystem::remove(config);
    // Nothing was set since the failed write, so Save must still hold the value as unsaved and
    // create the folder itself.
    EXPECT_TRUE(Preferences::Save());
    RunWorldResets();
    EXPECT_EQ(Preferences::GetInt("waterOn", 5), 0);
}

TEST_F(PreferencesTest, FileIsPlainJsonWithTypedEntries) {
    Preferences::SetFloat("VolumeMusic", -80.0f);
    Preferences::SetInt("waterOn", 0);
    // Comparing parsed documents leaves key order and white space in the file free to change.
    auto document = nlohmann::json::parse(ReadRaw(Preferences::FilePath()));
    EXPECT_EQ(document, nlohmann::json::parse(R"({"VolumeMusic": {"float": -80.0}, "waterOn": {"int": 0}})"));
}

}  // namespace
}  // namespace engine
