#pragma once
// A particle emitter simulated on the CPU, deterministic from run to run so
// that tests and replays see the same particles. Particles live in world
// space: moving the emitter leaves the live ones where they are.
//
// A system plays for `duration` seconds per cycle: it emits a burst at the
// start of each cycle and `rateOverTime` particles a second throughout. A
// looping system starts the next cycle; a non-looping one stops emitting and
// stops playing once its last particle has died.
//
// Prefab: { "type": "ParticleSystem", "duration": 0.5, "loop": false,
//           "playOnAwake": false, "startLifetime": 0.4, "startSpeed": 6,
//           "startSize": 0.3, "startColor": [1,1,1,1], "rateOverTime": 0,
//           "burst": 24, "maxParticles": 200, "gravity": 9.8 }

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    static constexpr const char* Name = "ParticleSystem";

    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec4 color{1.0f};
        float size = 1.0f;
        float remainingLifetime = 0.0f;
        float startLifetime = 0.0f;
    };

    void Deserialize(const nlohmann::json& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Settings.
    float duration = 1.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    float rateOverTime = 10.0f;
    int burst = 0;
    int maxParticles = 1000;
    float gravity = 0.0f;

    // Starts a new cycle unless already playing.
    void Play();
    // Ends emission; the live particles fade out unless clearParticles.
    void Stop(bool clearParticles = false);
    // Removes the live particles; emission goes on if playing.
    void Clear();

    // Playing from Play until stopped, or, without a loop, until the last
    // particle of the cycle has died.
    bool isPlaying() const { return state == State::Playing || state == State::Finishing; }
    bool isEmitting() const { return state == State::Playing; }
    // Nothing emitting and nothing alive.
    bool isStopped() const { return state == State::Stopped; }
    int particleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    // Seconds into the current cycle.
    float time() const { return cycleTime; }

    // Moves the simulation on by seconds (Update does it with the frame time).
    void Simulate(float seconds);

private:
    enum class State { Stopped, Playing, Finishing, Stopping };

    void Emit(int count);
    void AgeParticles(float seconds);

    State state = State::Stopped;
    float cycleTime = 0.0f;
    float emitDebt = 0.0f;
    bool burstDue = false;
    unsigned emittedCount = 0;
    std::vector<Particle> particles;
};
