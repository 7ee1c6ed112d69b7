#pragma once
// Every key the game keeps in the preferences store, with its default where
// it has one. Settings live there, never in the save file.
namespace PreferenceKeys {

// Music group volume in decibels; written at boot when absent.
inline constexpr const char* kVolumeMusic = "VolumeMusic";
inline constexpr float kVolumeMusicDefault = -7.0f;
// Effects group volume in decibels; absent until the slider moves, and the
// mixer keeps its own level meanwhile.
inline constexpr const char* kVolumeFX = "VolumeFX";
// Language name; at boot the system language's name is written when absent.
inline constexpr const char* kLanguage = "Language";
// Only ever deleted at boot; nothing reads or writes it.
inline constexpr const char* kMenuHasAnimated = "MenuHasAnimated";
// Integer; when present and 0 the water surface stands still.
inline constexpr const char* kWaterOn = "waterOn";

// The volume sliders' lowest position, and what it stores: -80 dB silences
// the group.
inline constexpr float kSliderLowest = -35.0f;
inline constexpr float kSilencedVolume = -80.0f;
// The sliders' highest position: the mixer's level, no louder.
inline constexpr float kLoudestVolume = 0.0f;

}  // namespace PreferenceKeys
