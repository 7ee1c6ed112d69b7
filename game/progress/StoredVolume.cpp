/*
 * Turns a stored volume preference into one the game can use, or into nullopt.
 */
#include "game/progress/StoredVolume.h"

#include <algorithm>
#include <cmath>

#include "engine/storage/Preferences.h"
#include "game/progress/PreferenceKeys.h"

std::optional<float> StoredVolume(const char* key) {
    if (!engine::Preferences::HasKey(key)) return std::nullopt;
    const float stored = engine::Preferences::GetFloat(key, PreferenceKeys::kSilencedVolume);
    // std::clamp would return NaN unchanged and turn an infinity into a limit.
    if (!std::isfinite(stored)) return std::nullopt;
    return std::clamp(stored, PreferenceKeys::kSilencedVolume, PreferenceKeys::kLoudestVolume);
}
