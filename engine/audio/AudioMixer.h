#pragma once
// The game's mixer: groups "Master", with "Music" and "FX" under it, each
// with a volume in decibels exposed as "VolumeMaster", "VolumeMusic" and
// "VolumeFX". Values are kept as set (no clamping), so what the game stores
// reads back unchanged; only the gain derived from them is bounded: -80 dB
// or less is silence, as on a mixer fader.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer {
public:
    static constexpr float kSilenceDb = -80.0f;

    AudioMixer();

    std::string name = "Master";

    // False (and nothing changes) when no parameter of that name is exposed.
    bool SetFloat(std::string_view parameter, float decibels);
    bool GetFloat(std::string_view parameter, float& decibels) const;
    bool ClearFloat(std::string_view parameter);  // back to the default, 0 dB

    bool HasGroup(std::string_view group) const;
    // Linear gain of a group, its ancestors' included; unknown names (and "")
    // are routed to the master group.
    float GroupGain(std::string_view group) const;

    static float DecibelsToLinear(float decibels);

private:
    struct Group {
        std::string name;
        std::string parameter;
        int parent;  // index, -1 for the master group
        float decibels = 0;
    };
    const Group* FindGroup(std::string_view name) const;
    Group* FindParameter(std::string_view parameter);
    std::vector<Group> groups_;
};

}  // namespace engine
