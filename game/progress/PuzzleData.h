#pragma once
// The save file's root record, and its MS-NRBF form: a class "PuzzleData"
// with the members completedPuzzles (a .NET List<string>), lastPuzzlePlayed
// and currentIsland (strings, either may be null), in that order, so a file
// .NET's BinaryFormatter writes for the same record loads here and ours there.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PuzzleData {
public:
    static constexpr const char* kClassName = "PuzzleData";
    // The library record names the game's own record assembly.
    static constexpr const char* kLibraryName = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    std::vector<std::string> completedPuzzles;
    std::optional<std::string> lastPuzzlePlayed;
    std::optional<std::string> currentIsland;

    // The whole stream, header to end record. Nothing, with the reason in
    // *error, only for a record the format cannot hold (a string over 2 GiB).
    std::optional<std::string> Serialize(std::string* error = nullptr) const;
    // Reads a stream written by Serialize or by .NET. Bytes after the end
    // record are ignored. Nothing, with a reason in *error, when the stream is
    // damaged or its root is not a PuzzleData.
    static std::optional<PuzzleData> Deserialize(std::string_view bytes, std::string* error = nullptr);

    friend bool operator==(const PuzzleData&, const PuzzleData&) = default;
};
