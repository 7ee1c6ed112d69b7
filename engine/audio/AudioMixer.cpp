#include "engine/audio/AudioMixer.h"

#include <cmath>

namespace engine {

AudioMixer::AudioMixer() {
    groups_ = {{"Master", "VolumeMaster", -1}, {"Music", "VolumeMusic", 0}, {"FX", "VolumeFX", 0}};
}

AudioMixer::Group* AudioMixer::FindParameter(std::string_view parameter) {
    for (auto& g : groups_)
        if (g.parameter == parameter) return &g;
    return nullptr;
}

const AudioMixer::Group* AudioMixer::FindGroup(std::string_view name) const {
    for (auto& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    Group* g = FindParameter(parameter);
    if (!g || !std::isfinite(decibels)) return false;
    g->decibels = decibels;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    for (auto& g : groups_)
        if (g.parameter == parameter) {
            decibels = g.decibels;
            return true;
        }
    return false;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    Group* g = FindParameter(parameter);
    if (!g) return false;
    g->decibels = 0;
    return true;
}

bool AudioMixer::HasGroup(std::string_view group) const { return FindGroup(group) != nullptr; }

float AudioMixer::DecibelsToLinear(float decibels) {
    if (decibels <= kSilenceDb) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GroupGain(std::string_view group) const {
    const Group* g = FindGroup(group);
    if (!g) g = &groups_[0];
    float gain = 1.0f;
    while (g) {
        gain *= DecibelsToLinear(g->decibels);
        g = g->parent >= 0 ? &groups_[static_cast<size_t>(g->parent)] : nullptr;
    }
    return gain;
}

}  // namespace engine
