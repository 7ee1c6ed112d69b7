// libFuzzer entry for the island map reader (buttons, camera, areas, and the
// citizens, conversations and props of the map's story): any bytes are
// taken whole or refused in one short, printable line, without a fault.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/ContentChecks.h"
#include "game/content/IslandFile.h"

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IslandFile::Result result = IslandFile::Parse(text, "fuzz.json");
    fuzzcheck::CheckOutcome(result.ok(), result.error, "fuzz.json");
    if (!result.ok()) return 0;
    const IslandFile::Data& map = *result.data;
    Check(!map.name.empty() && !map.buttons.empty());
    // Every name a rule gives is a button of the map.
    std::set<std::string> names;
    for (const IslandFile::Button& button : map.buttons) Check(names.insert(button.name).second);
    for (const IslandFile::Button& button : map.buttons)
        for (const std::string& rule : button.unlockLevels) Check(names.count(rule) == 1);
    return 0;
}
