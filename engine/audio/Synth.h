#pragma once
// A small deterministic synthesizer for the game's short sounds: one
// oscillator (optionally with a second partial) swept from a start to an end
// frequency, shaped by a linear attack and a linear decay to silence at the
// end. The same parameters always give the same samples on every platform.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct SynthParams {
    Waveform waveform = Waveform::Sine;
    float startFrequency = 440.0f;  // Hz
    float endFrequency = 440.0f;    // Hz; the sweep is exponential (even in pitch)
    float attack = 0.005f;          // seconds from silence to full level
    float decay = 0.1f;             // seconds from full level to silence, ending with the sound
    float duration = 0.2f;          // seconds
    float volume = 0.5f;            // peak level, 0..1
    float vibratoRate = 0.0f;       // Hz
    float vibratoDepth = 0.0f;      // fraction of the frequency, e.g. 0.02
    float partialRatio = 0.0f;      // second partial at frequency * ratio; 0 for none
    float partialLevel = 0.0f;      // its level relative to the first
    uint32_t seed = 1;              // noise only
};

namespace Synth {

inline constexpr int kSampleRate = 22050;

std::shared_ptr<AudioClip> Make(std::string name, const SynthParams& params, int sampleRate = kSampleRate);

}  // namespace Synth

}  // namespace engine
