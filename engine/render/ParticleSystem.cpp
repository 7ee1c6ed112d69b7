#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

void ParticleSystem::Awake() { World::Current().Get<RenderSystem>().Register(this); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        playing_ = false;
        Play();
    }
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    pending_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() {
    Stop();
    particles_.clear();
}

float ParticleSystem::NextRandom() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        float tilt = (NextRandom() * 2 - 1) * coneAngle * Mathf::kDeg2Rad;
        float turn = NextRandom() * 2 * Mathf::kPi;
        Vec3 local(std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn));
        Particle p;
        p.position = t.position();
        p.velocity = t.TransformDirection(local) * startSpeed;
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.color = startColor;
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.color.a = startColor.a * Mathf::Clamp01(1.0f - p.age / p.lifetime);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!emitting_) {
        // A finished one-shot effect stops playing once its last particle is gone.
        if (particles_.empty()) playing_ = false;
        return;
    }
    time_ += dt;
    float emitTime = dt;
    if (!loop && time_ >= duration) emitTime -= time_ - duration;
    pending_ += emissionRate * std::max(0.0f, emitTime);
    int whole = static_cast<int>(pending_);
    pending_ -= static_cast<float>(whole);
    Emit(whole);
    if (time_ >= duration) {
        if (loop) {
            time_ = std::fmod(time_, std::max(duration, 1e-3f));
            Emit(burstCount);
        } else {
            emitting_ = false;
        }
    }
}

}  // namespace engine
