#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Phase in cycles (0..1) to a sample in -1..1.
double Wave(Waveform w, double phase, uint32_t& noise, double& held, double& lastPhase) {
    switch (w) {
        case Waveform::Sine: return std::sin(kTwoPi * phase);
        case Waveform::Square: return phase < 0.5 ? 1.0 : -1.0;
        case Waveform::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case Waveform::Saw: return 2.0 * phase - 1.0;
        case Waveform::Noise:
            // A new random level each half cycle, so the frequency colours the noise.
            if ((phase < 0.5) != (lastPhase < 0.5) || phase < lastPhase) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                held = (noise & 0xFFFFFF) / double(0x7FFFFF) - 1.0;
            }
            lastPhase = phase;
            return held;
    }
    return 0.0;
}

}  // namespace

std::shared_ptr<AudioClip> Synth::Make(std::string name, const SynthParams& p, int sampleRate) {
    sampleRate = std::max(sampleRate, 1000);
    const double duration = std::clamp(static_cast<double>(p.duration), 0.0, 30.0);
    const size_t count = static_cast<size_t>(std::lround(duration * sampleRate));
    const double f0 = std::max(1.0f, p.startFrequency), f1 = std::max(1.0f, p.endFrequency);
    const double attack = std::max(0.0f, p.attack), decay = std::max(0.0f, p.decay);
    const double volume = std::clamp(p.volume, 0.0f, 1.0f);
    const double partial = p.partialRatio > 0 ? std::max(0.0f, p.partialLevel) : 0.0;

    std::vector<float> samples(count);
    uint32_t noise1 = p.seed ? p.seed : 1, noise2 = noise1 * 2654435761u + 1;
    double held1 = 0, held2 = 0, last1 = 0, last2 = 0;
    double phase1 = 0, phase2 = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double u = duration > 0 ? t / duration : 0;
        double f = f0 * std::pow(f1 / f0, u);
        if (p.vibratoDepth != 0 && p.vibratoRate > 0) f *= 1.0 + p.vibratoDepth * std::sin(kTwoPi * p.vibratoRate * t);
        double env = 1.0;
        if (attack > 0 && t < attack) env = t / attack;
        const double left = duration - t;
        if (decay > 0 && left < decay) env = std::min(env, left / decay);
        double s = Wave(p.waveform, phase1, noise1, held1, last1);
        if (partial > 0) s = (s + partial * Wave(p.waveform, phase2, noise2, held2, last2)) / (1.0 + partial);
        samples[i] = static_cast<float>(volume * env * s);
        phase1 += f / sampleRate;
        phase1 -= std::floor(phase1);
        if (partial > 0) {
            phase2 += f * p.partialRatio / sampleRate;
            phase2 -= std::floor(phase2);
        }
    }
    return AudioClip::Create(std::move(name), std::move(samples), sampleRate);
}

}  // namespace engine
