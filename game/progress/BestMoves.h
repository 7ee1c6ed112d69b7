#pragma once
// The fewest steps each solved puzzle has taken, kept in a small file of its
// own beside the save ("best.json" in the data folder; the save file's format
// is shared with other readers and stays as it is). The level's win sequence
// notes the steps of the winning line; whoever records the solve on the map
// writes them here, and the map's picture panel shows "best N / par P".
#include <map>
#include <optional>
#include <string>

class BestMoves {
public:
    BestMoves() = delete;

    static constexpr const char* kFileName = "/best.json";

    // The puzzle just won and the steps of its winning line (noted by the
    // level, not yet written); none before the first win of the run.
    struct Win {
        std::string puzzle;
        int steps = 0;
    };
    static thread_local std::optional<Win> lastWin;

    // Data folder + "/best.json".
    static std::string FilePath();
    // The fewest steps known for a puzzle (the file is read on first use; a
    // missing or damaged file counts as empty).
    static std::optional<int> Best(const std::string& puzzle);
    // Keeps `steps` when it beats what is known and writes the file; false
    // when it could not be written.
    static bool Record(const std::string& puzzle, int steps);
    // Records lastWin when it is the win of `puzzle`, and forgets it.
    static bool RecordLastWin(const std::string& puzzle);
    // Forgets what was read (after the file changed underneath, or in tests).
    static void Forget();

    // "best 14 / par 12", "par 12" before a solve, "best 14" without a par, "" with neither.
    static std::string PanelText(std::optional<int> best, std::optional<int> par);

private:
    static std::map<std::string, int>& Table();
};
