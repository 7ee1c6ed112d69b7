#include "game/headless/UnlockCheck.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <map>
#include <unordered_map>
#include <utility>

#include "game/progress/ButtonLevel.h"
#include "game/scenes/Completion.h"

namespace {

constexpr std::size_t kMaxPuzzles = 256;
using Solved = std::bitset<kMaxPuzzles>;

bool IsPuzzleName(const std::string& name) {
    return name.size() > 2 && std::isdigit(static_cast<unsigned char>(name[0])) && name[1] == '-';
}

// The buttons of every map by index: puzzles first, then the doors between maps.
class Rules {
public:
    explicit Rules(const std::vector<IslandFile::Data>& maps) {
        std::map<std::string, int> mapIndex;
        for (std::size_t m = 0; m < maps.size(); ++m) mapIndex[maps[m].name] = static_cast<int>(m);
        for (std::size_t m = 0; m < maps.size(); ++m)
            for (const IslandFile::Button& button : maps[m].buttons)
                if (IsPuzzleName(button.name) && !index_.count(button.name)) {
                    index_[button.name] = names.size();
                    names.push_back(button.name);
                    if (button.name == ButtonLevel::kFirstPuzzle) startMap_ = static_cast<int>(m);
                    if (button.unlockLevels.empty() || button.name == Completion::kLastMainPuzzle)
                        alone.set(index_[button.name]);
                }
        for (std::size_t m = 0; m < maps.size(); ++m)
            for (const IslandFile::Button& button : maps[m].buttons) {
                Button b{static_cast<int>(m), -1, button.unlockLevels};
                if (IsPuzzleName(button.name)) {
                    b.puzzle = static_cast<int>(index_.at(button.name));
                    puzzles_.push_back(b);
                } else if (const auto it = mapIndex.find(button.name); it != mapIndex.end()) {
                    b.puzzle = it->second;  // the map it leads to
                    doors_.push_back(b);
                }
            }
        mapCount_ = maps.size();
    }

    std::vector<std::string> names;
    // Puzzles that may open alone: a map's first, and the first island's last.
    Solved alone;

    // The puzzles open with `solved` done.
    Solved Open(const Solved& solved) const {
        const std::size_t count = solved.count();
        auto isSolved = [&](const std::string& name) {
            const auto it = index_.find(name);
            return it != index_.end() && solved[it->second];
        };
        std::vector<bool> reached(mapCount_, false);
        if (startMap_ >= 0) reached[static_cast<std::size_t>(startMap_)] = true;
        // Doors may lead on through other maps: follow them until nothing changes.
        for (bool more = true; more;) {
            more = false;
            for (const Button& door : doors_)
                if (reached[static_cast<std::size_t>(door.map)] && !reached[static_cast<std::size_t>(door.puzzle)] &&
                    ButtonLevel::Opens(door.unlockLevels, count, isSolved)) {
                    reached[static_cast<std::size_t>(door.puzzle)] = true;
                    more = true;
                }
        }
        Solved open;
        for (const Button& b : puzzles_)
            if (reached[static_cast<std::size_t>(b.map)] && ButtonLevel::Opens(b.unlockLevels, count, isSolved))
                open.set(static_cast<std::size_t>(b.puzzle));
        return open;
    }

private:
    struct Button {
        int map;
        int puzzle;  // a door: the map it leads to
        std::vector<std::string> unlockLevels;
    };
    std::map<std::string, std::size_t> index_;
    std::vector<Button> puzzles_, doors_;
    std::size_t mapCount_ = 0;
    int startMap_ = -1;
};

std::vector<std::string> NamesOf(const Rules& rules, const Solved& set) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rules.names.size(); ++i)
        if (set[i]) out.push_back(rules.names[i]);
    return out;
}

// Breadth first over the solved sets a player can reach, to the first (so a
// shortest) order whose last solve opens too few or too many new puzzles.
struct OrderSearch {
    bool complete = false;  // every reachable set was seen
    std::vector<std::size_t> badOrder;
    Solved openedByBad;
    std::size_t seen = 0;

    void Run(const Rules& rules, std::size_t limit) {
        std::unordered_map<Solved, std::pair<Solved, std::size_t>> parent;  // set -> (set before, puzzle solved)
        std::vector<Solved> layer{Solved()};
        parent.emplace(Solved(), std::make_pair(Solved(), kMaxPuzzles));
        while (!layer.empty()) {
            std::vector<Solved> next;
            for (const Solved& solved : layer) {
                const Solved open = rules.Open(solved);
                const Solved waiting = open & ~solved;
                for (std::size_t i = 0; i < rules.names.size(); ++i) {
                    if (!waiting[i]) continue;
                    Solved after = solved;
                    after.set(i);
                    if (after.count() >= ButtonLevel::kAllOpenCount) continue;  // every button opens at once
                    const Solved opened = rules.Open(after) & ~open;
                    const std::size_t count = opened.count();
                    const std::size_t shut = rules.names.size() - open.count();
                    const bool alone = count == 1 && (opened & rules.alone) == opened;
                    if (count != 0 && !alone &&
                        (count < std::min<std::size_t>(UnlockCheck::kFewestNew, shut) || count > UnlockCheck::kMostNew)) {
                        parent.emplace(after, std::make_pair(solved, i));
                        for (Solved at = after; at.any(); at = parent.at(at).first) badOrder.push_back(parent.at(at).second);
                        std::reverse(badOrder.begin(), badOrder.end());
                        openedByBad = opened;
                        complete = true;
                        seen = parent.size();
                        return;
                    }
                    if (!parent.emplace(after, std::make_pair(solved, i)).second) continue;
                    if (parent.size() > limit) {
                        seen = parent.size();
                        return;
                    }
                    next.push_back(after);
                }
            }
            layer = std::move(next);
        }
        complete = true;
        seen = parent.size();
    }
};

}  // namespace

UnlockCheck::Report UnlockCheck::Run(const std::vector<IslandFile::Data>& maps, std::size_t maxSolvedSets) {
    const Rules rules(maps);
    Report report;
    report.puzzles = rules.names.size();
    if (rules.names.size() > kMaxPuzzles) {
        report.neverOpen = {"more than " + std::to_string(kMaxPuzzles) + " puzzles: not checked"};
        return report;
    }

    // Solving all that is open, round after round: what this never reaches, no order does.
    Solved reached;
    for (;;) {
        const Solved more = reached | rules.Open(reached);
        if (more == reached) break;
        reached = more;
    }
    Solved all;
    for (std::size_t i = 0; i < rules.names.size(); ++i) all.set(i);
    report.neverOpen = NamesOf(rules, all & ~reached);

    OrderSearch search;
    search.Run(rules, maxSolvedSets);
    report.solvedSets = search.seen;
    report.everyOrder = search.complete;
    for (const std::size_t i : search.badOrder) report.badOrder.push_back(rules.names[i]);
    if (!search.badOrder.empty()) report.openedByBadOrder = NamesOf(rules, search.openedByBad);
    return report;
}
