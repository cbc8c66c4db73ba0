/*
 * Simulates particles in steps: existing ones age and move, then new ones are emitted, then the
 * cycle and state advance. Play starts a cycle from Stopped or Stopping. A cycle that ends without
 * looping goes to Finishing, and Stop with particles still alive goes to Stopping; both keep
 * simulating until the particles are gone and then become Stopped.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/render/JsonValues.h"

namespace {

// Directions spread evenly over the sphere along a golden-angle spiral, so
// that a burst looks round without drawing random numbers.
glm::vec3 SpiralDirection(unsigned index) {
    constexpr float GoldenAngle = 2.39996323f;
    constexpr float GoldenFraction = 0.61803399f;
    const float fraction = std::fmod(static_cast<float>(index) * GoldenFraction, 1.0f);
    // Equal steps in height cover equal areas of a sphere, so directions do not crowd at the
    // poles. Index 1 has fraction 0.618 and height -0.236.
    const float y = 1.0f - 2.0f * fraction;
    const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float angle = static_cast<float>(index) * GoldenAngle;
    return {ring * std::cos(angle), y, ring * std::sin(angle)};
}

} // namespace

void ParticleSystem::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    // The lower bound keeps the fmod in Simulate from dividing by zero.
    duration = std::max(0.01f, JsonValues::Float(data, "duration", duration));
    loop = JsonValues::Bool(data, "loop", loop);
    playOnAwake = JsonValues::Bool(data, "playOnAwake", playOnAwake);
    startLifetime = std::max(0.0f, JsonValues::Float(data, "startLifetime", startLifetime));
    startSpeed = JsonValues::Float(data, "startSpeed", startSpeed);
    startSize = std::max(0.0f, JsonValues::Float(data, "startSize", startSize));
    startColor = JsonValues::Vec4(data, "startColor", startColor);
    rateOverTime = std::max(0.0f, JsonValues::Float(data, "rateOverTime", rateOverTime));
    burst = std::max(0, static_cast<int>(JsonValues::Float(data, "burst", static_cast<float>(burst))));
    maxParticles = std::max(0, static_cast<int>(JsonValues::Float(data, "maxParticles", static_cast<float>(maxParticles))));
    gravity = JsonValues::Float(data, "gravity", gravity);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

// A hidden emitter keeps nothing alive; shown again it starts afresh.
void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play() {
    if (state == State::Playing || state == State::Finishing) {
        return;
    }
    state = State::Playing;
    cycleTime = 0.0f;
    emitDebt = 0.0f;
    // The burst waits for the next Simulate with positive time, so Play itself creates no
    // particles.
    burstDue = true;
}

void ParticleSystem::Stop(bool clearParticles) {
    if (clearParticles) {
        particles.clear();
    }
    cycleTime = 0.0f;
    state = particles.empty() ? State::Stopped : State::Stopping;
}

void ParticleSystem::Clear() {
    particles.clear();
    if (state == State::Stopping || state == State::Finishing) {
        state = State::Stopped;
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (state == State::Stopped || seconds <= 0.0f) {
        return;
    }
    // Ageing comes before emission so that new particles start at the emitter with their full
    // lifetime.
    AgeParticles(seconds);

    if (state == State::Playing) {
        if (burstDue) {
            burstDue = false;
            Emit(burst);
        }
        // Emission stops at the end of a cycle that does not loop.
        const float emitting = loop ? seconds : std::min(seconds, duration - cycleTime);
        // The lower bound of 0 matters when code shortens duration below the time already played.
        emitDebt += rateOverTime * std::max(0.0f, emitting);
        const int due = static_cast<int>(emitDebt);
        // The fraction carries over so low rates still emit: at 10 a second and steps of 0.25 s,
        // the debt of 2.5 emits 2, and the next step's 3.0 emits 3.
        emitDebt -= static_cast<float>(due);
        Emit(due);

        cycleTime += seconds;
        if (cycleTime >= duration) {
            if (loop) {
                // Keeps the overshoot so cycles do not drift: with a duration of 1, a time of 1.15
                // continues at 0.15.
                cycleTime = std::fmod(cycleTime, duration);
                burstDue = true;
            } else {
                cycleTime = duration;
                state = State::Finishing;
            }
        }
    }

    if (state != State::Playing && particles.empty()) {
        state = State::Stopped;
        cycleTime = 0.0f;
    }
}

void ParticleSystem::Emit(int count) {
    const glm::vec3 origin = transform()->position();
    // Particles beyond maxParticles are dropped, not postponed, since the caller has already taken
    // them off the debt.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        Particle particle;
        particle.position = origin;
        // The counter runs on across bursts and restarts, so successive bursts continue the spiral
        // instead of repeating the same directions.
        particle.velocity = SpiralDirection(emittedCount++) * startSpeed;
        particle.color = startColor;
        particle.size = startSize;
        particle.startLifetime = startLifetime;
        particle.remainingLifetime = startLifetime;
        particles.push_back(particle);
    }
}

void ParticleSystem::AgeParticles(float seconds) {
    for (Particle& particle : particles) {
        particle.remainingLifetime -= seconds;
        particle.velocity.y -= gravity * seconds;
        particle.position += particle.velocity * seconds;
    }
    // A particle with a start lifetime of 0 is removed here on the step after its emission.
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const Particle& particle) { return particle.remainingLifetime <= 0.0f; }),
                    particles.end());
}
