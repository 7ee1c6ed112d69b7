#pragma once
// A volume as the preferences store holds it, read for the mixer and the
// sliders. The store keeps any float (a file edited by hand may say NaN or
// 1e38); the game uses only what its settings page could have set.
#include <optional>

// The stored volume under `key` (PreferenceKeys::kVolumeMusic or kVolumeFX)
// in decibels, held to the sliders' range: -80 (silent) to 0. nullopt when
// the key is absent or its value is no number (NaN, an infinity), which the
// game treats as absent.
std::optional<float> StoredVolume(const char* key);
