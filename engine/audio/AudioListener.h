#pragma once
// The one listener's global volume (0..1) over every sound of the world.
namespace engine {

class AudioListener {
public:
    AudioListener() = delete;
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace engine
