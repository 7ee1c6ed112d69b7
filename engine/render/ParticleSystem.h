#pragma once
// A simple particle effect: particles start at the object's position, fly
// out within a cone around its +y at `startSpeed`, and live `startLifetime`
// seconds, fading out. Simulated on the game's scaled time in the per-frame
// hook, with its own random numbers so effects never disturb the game's.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    struct Particle {
        Vec3 position;  // world
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        Color color;
        float size = 0.1f;
    };

    // Configuration.
    bool playOnAwake = true;  // plays whenever the object becomes active
    bool loop = true;
    float duration = 5.0f;     // seconds of emission per cycle
    float emissionRate = 10;   // particles per second
    int burstCount = 0;        // particles at the start of each cycle
    float startLifetime = 1.0f;
    float startSpeed = 1.0f;
    float startSize = 0.1f;
    Color startColor = Color::white();
    float coneAngle = 25.0f;   // degrees either side of +y
    float gravity = 0.0f;      // world units per second squared, downwards (-y)
    int maxParticles = 200;

    // Starts (or restarts after Stop) a cycle; ignored while already playing.
    void Play();
    // Stops emitting; live particles fade out on their own.
    void Stop();
    // Stops and removes every particle.
    void Clear();

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    // Playing, or particles are still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Emit(int count);
    float NextRandom();  // 0..1

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float pending_ = 0;  // fraction of a particle owed by the emission rate
    uint32_t random_ = 0x9E3779B9u;
};

}  // namespace engine
