#include "engine/input/KeyNames.h"

#include <array>
#include <utility>

namespace engine {
namespace {

struct Named {
    std::string_view name;
    KeyCode key;
};

// In KeyCode order, so every key's own name comes first.
constexpr Named kNames[] = {
    {"Escape", KeyCode::Escape},
    {"Return", KeyCode::Return},
    {"KeypadEnter", KeyCode::KeypadEnter},
    {"Space", KeyCode::Space},
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"A", KeyCode::A},
    {"B", KeyCode::B},
    {"C", KeyCode::C},
    {"D", KeyCode::D},
    {"E", KeyCode::E},
    {"F", KeyCode::F},
    {"G", KeyCode::G},
    {"H", KeyCode::H},
    {"I", KeyCode::I},
    {"J", KeyCode::J},
    {"K", KeyCode::K},
    {"L", KeyCode::L},
    {"M", KeyCode::M},
    {"N", KeyCode::N},
    {"O", KeyCode::O},
    {"P", KeyCode::P},
    {"Q", KeyCode::Q},
    {"R", KeyCode::R},
    {"S", KeyCode::S},
    {"T", KeyCode::T},
    {"U", KeyCode::U},
    {"V", KeyCode::V},
    {"W", KeyCode::W},
    {"X", KeyCode::X},
    {"Y", KeyCode::Y},
    {"Z", KeyCode::Z},
    {"Alpha0", KeyCode::Alpha0},
    {"Alpha1", KeyCode::Alpha1},
    {"Alpha2", KeyCode::Alpha2},
    {"Alpha3", KeyCode::Alpha3},
    {"Alpha4", KeyCode::Alpha4},
    {"Alpha5", KeyCode::Alpha5},
    {"Alpha6", KeyCode::Alpha6},
    {"Alpha7", KeyCode::Alpha7},
    {"Alpha8", KeyCode::Alpha8},
    {"Alpha9", KeyCode::Alpha9},
    {"F1", KeyCode::F1},
    {"F2", KeyCode::F2},
    {"F3", KeyCode::F3},
    {"F4", KeyCode::F4},
    {"F5", KeyCode::F5},
    {"F6", KeyCode::F6},
    {"F7", KeyCode::F7},
    {"F8", KeyCode::F8},
    {"F9", KeyCode::F9},
    {"F10", KeyCode::F10},
    {"F11", KeyCode::F11},
    {"F12", KeyCode::F12},
    {"LeftShift", KeyCode::LeftShift},
    {"RightShift", KeyCode::RightShift},
    {"LeftControl", KeyCode::LeftControl},
    {"RightControl", KeyCode::RightControl},
    {"LeftAlt", KeyCode::LeftAlt},
    {"RightAlt", KeyCode::RightAlt},
    {"Mouse0", KeyCode::Mouse0},
    {"Mouse1", KeyCode::Mouse1},
    {"Mouse2", KeyCode::Mouse2},
    {"PadSouth", KeyCode::PadSouth},
    {"PadEast", KeyCode::PadEast},
    {"PadWest", KeyCode::PadWest},
    {"PadNorth", KeyCode::PadNorth},
    {"PadLeftShoulder", KeyCode::PadLeftShoulder},
    {"PadRightShoulder", KeyCode::PadRightShoulder},
    {"PadBack", KeyCode::PadBack},
    {"PadStart", KeyCode::PadStart},
    {"Left", KeyCode::LeftArrow},
    {"Right", KeyCode::RightArrow},
    {"Up", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow},
};

static_assert(std::size(kNames) == static_cast<std::size_t>(KeyCode::Count) - 1 + 4,
              "every key has a name");

}  // namespace

std::optional<KeyCode> KeyNames::FromName(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.key;
    return std::nullopt;
}

std::string_view KeyNames::NameOf(KeyCode key) {
    for (const Named& n : kNames)
        if (n.key == key) return n.name;
    return {};
}

}  // namespace engine
