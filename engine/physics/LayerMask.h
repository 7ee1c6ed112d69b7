#pragma once
// Bit masks over GameObject::layer (0..31). Layer 2 is the one that default
// ray casts ignore, for volumes that only watch.
#include <cstdint>

namespace engine {

struct LayerMask {
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = ~0;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }

    // The bit of one layer; layers outside 0..31 have none.
    static constexpr int Bit(int layer) {
        return layer >= 0 && layer < 32 ? static_cast<int>(uint32_t{1} << layer) : 0;
    }
    // GetMask(0, 9) sees layers 0 and 9.
    template <class... Layers>
    static constexpr int GetMask(Layers... layers) {
        return (0 | ... | Bit(static_cast<int>(layers)));
    }
    static constexpr bool Contains(int mask, int layer) { return (mask & Bit(layer)) != 0; }
    constexpr bool Contains(int layer) const { return Contains(value, layer); }
};

}  // namespace engine
