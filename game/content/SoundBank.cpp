#include "game/content/SoundBank.h"

#include <string>

#include "engine/audio/Synth.h"
#include "engine/scene/World.h"

using engine::SynthParams;
using engine::Waveform;

namespace {

std::shared_ptr<engine::AudioClip> Make(std::string name, Waveform wave, float from, float to, float duration,
                                        float volume, float attack, float decay) {
    SynthParams p;
    p.waveform = wave;
    p.startFrequency = from;
    p.endFrequency = to;
    p.duration = duration;
    p.volume = volume;
    p.attack = attack;
    p.decay = decay;
    return engine::Synth::Make(std::move(name), p);
}

}  // namespace

SoundBank::SoundBank() {
    // Short noise ticks read as feet and scraping; sweeps up and down as
    // tipping; bright partials as metal. Volumes sit well under full scale
    // because several of these overlap during one push.
    footstep = Make("footstep", Waveform::Noise, 900, 500, 0.07f, 0.35f, 0.002f, 0.06f);
    failedPush = Make("failedPush", Waveform::Square, 140, 110, 0.12f, 0.25f, 0.004f, 0.1f);
    push = Make("push", Waveform::Noise, 300, 180, 0.18f, 0.3f, 0.01f, 0.12f);
    tiltUp = Make("tiltUp", Waveform::Triangle, 220, 440, 0.2f, 0.35f, 0.01f, 0.12f);
    tiltDown = Make("tiltDown", Waveform::Triangle, 440, 200, 0.2f, 0.35f, 0.01f, 0.12f);

    SynthParams metal;
    metal.waveform = Waveform::Sine;
    metal.startFrequency = metal.endFrequency = 1250;
    metal.partialRatio = 2.76f;  // an inharmonic overtone rings like struck metal
    metal.partialLevel = 0.6f;
    metal.duration = 0.35f;
    metal.attack = 0.001f;
    metal.decay = 0.34f;
    metal.volume = 0.4f;
    metalHit = engine::Synth::Make("metalHit", metal);

    hedgeHit = Make("hedgeHit", Waveform::Noise, 2400, 1200, 0.22f, 0.3f, 0.005f, 0.2f);
    restart = Make("restart", Waveform::Sine, 330, 660, 0.25f, 0.4f, 0.005f, 0.2f);
    select = Make("select", Waveform::Sine, 880, 880, 0.08f, 0.35f, 0.002f, 0.07f);
    countUp = Make("countUp", Waveform::Triangle, 660, 660, 0.12f, 0.4f, 0.002f, 0.1f);

    SynthParams chime;
    chime.waveform = Waveform::Sine;
    chime.startFrequency = chime.endFrequency = 784;
    chime.partialRatio = 1.5f;  // a fifth above
    chime.partialLevel = 0.5f;
    chime.duration = 0.9f;
    chime.attack = 0.01f;
    chime.decay = 0.85f;
    chime.volume = 0.45f;
    solved = engine::Synth::Make("solved", chime);
    chime.startFrequency = chime.endFrequency = 523;
    chime.duration = 0.6f;
    chime.decay = 0.55f;
    startChime = engine::Synth::Make("startChime", chime);

    // The hum loops, so it has no fade at either end and a whole number of
    // cycles (110 Hz for 1 s) to loop without a click.
    SynthParams hum;
    hum.waveform = Waveform::Sine;
    hum.startFrequency = hum.endFrequency = 110;
    hum.partialRatio = 2;
    hum.partialLevel = 0.3f;
    hum.duration = 1.0f;
    hum.attack = 0;
    hum.decay = 0;
    hum.volume = 0.2f;
    successHum = engine::Synth::Make("successHum", hum);

    clunk = Make("clunk", Waveform::Square, 200, 120, 0.09f, 0.3f, 0.002f, 0.08f);
    turn = Make("turn", Waveform::Saw, 160, 240, 0.4f, 0.2f, 0.05f, 0.3f);

    SynthParams song;
    song.waveform = Waveform::Triangle;
    song.startFrequency = 262;
    song.endFrequency = 392;
    song.vibratoRate = 5;
    song.vibratoDepth = 0.01f;
    song.duration = 6;
    song.attack = 1;
    song.decay = 3;
    song.volume = 0.3f;
    endSong = engine::Synth::Make("endSong", song);
}

SoundBank& SoundBank::Current() { return engine::World::Current().Get<SoundBank>(); }
