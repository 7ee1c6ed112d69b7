#pragma once
// Clips as WAV files: mono, 16-bit PCM. A sample is stored as the sound
// device plays it (clamped to -1..1, scaled by 32767, rounded), so a clip
// read back is heard exactly as the one written.
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace WavFile {

// The whole file for a clip that holds its samples.
std::string Encode(const AudioClip& clip);
// The clip in `bytes`, named `name`; null with `error` set for anything but
// a whole mono 16-bit PCM file.
std::shared_ptr<AudioClip> Decode(std::string name, std::string_view bytes, std::string* error = nullptr);

}  // namespace WavFile

}  // namespace engine
