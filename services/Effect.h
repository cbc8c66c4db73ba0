#pragma once
// One pooled effect object and the particle systems in it. The wrapper keeps
// its object for life: a play moves the object to the position and restarts
// every system; the end of the play (its timer, or a stop) clears the systems
// and parks the object at the hiding position again.

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/World.h"
#include "engine/timer/Timer.h"
#include "services/EffectPoolType.h"

class ParticleSystem;
class Transform;

class Effect {
public:
    // Takes an object of the kind from the pool and plays it at once.
    Effect(EffectPoolType effectType, const glm::vec3& pos, float durTime);
    Effect(EffectPoolType effectType, const glm::vec3& pos, float durTime, const glm::vec4& color);
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // state true plays for durTime seconds (until stopped when durTime <= 0);
    // state false stops and clears the systems.
    void PlayParticleState(bool state, const glm::vec3& pos, float durTime);
    void PlayParticleState(bool state, const glm::vec3& pos, float durTime, const glm::vec4& color);
    void StopParticle();
    void Dispose();

    bool IsPlaying() const { return isPlaying; }
    // The effect object, or nothing once it has been destroyed.
    Transform* EffectTrans() const { return effectTrans.Get(); }

private:
    void Apply(bool state, const glm::vec3& pos, float durTime, const glm::vec4* color);
    void OnTimeDone();

    ObjectRef<Transform> effectTrans;
    std::vector<ObjectRef<ParticleSystem>> particles;
    bool particlesCollected = false;
    TimerPtr timer;
    bool isPlaying = false;
};
