/*
 * Plays one particle effect on an object borrowed from the pool and parks that object again
 * afterwards. Both constructors fetch an object and start it at once. Plays, timed ends and early
 * stops all pass through Apply, which moves the object and restarts or clears its systems. The
 * isPlaying flag tells EffectManager whether the wrapper can be reused.
 */
#include "services/Effect.h"

#include "core/Common.h"
#include "engine/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/timer/Timers.h"
#include "services/GamePoolManager.h"

namespace {
GameObject* TakeObject(EffectPoolType effectType) { return GamePoolManager::Instance()->GetEffectObjByType(effectType); }
} // namespace

Effect::Effect(EffectPoolType effectType, const glm::vec3& pos, float durTime) {
    GameObject* object = TakeObject(effectType);
    // Without an object the reference stays empty, and Apply then finds nothing to move or play.
    effectTrans = ObjectRef<Transform>(object != nullptr ? object->transform() : nullptr);
    PlayParticleState(true, pos, durTime);
}

Effect::Effect(EffectPoolType effectType, const glm::vec3& pos, float durTime, const glm::vec4& color) {
    GameObject* object = TakeObject(effectType);
    effectTrans = ObjectRef<Transform>(object != nullptr ? object->transform() : nullptr);
    PlayParticleState(true, pos, durTime, color);
}

// A wrapper may go while its timer is pending; the timer must not call back.
Effect::~Effect() {
    if (timer) {
        timer->Cancel();
    }
}

void Effect::PlayParticleState(bool state, const glm::vec3& pos, float durTime) { Apply(state, pos, durTime, nullptr); }

void Effect::PlayParticleState(bool state, const glm::vec3& pos, float durTime, const glm::vec4& color) {
    Apply(state, pos, durTime, &color);
}

void Effect::Apply(bool state, const glm::vec3& pos, float durTime, const glm::vec4* color) {
    Transform* target = effectTrans.Get();
    // The lookup runs once, on the first play with a live object; later plays reuse the list.
    if (!particlesCollected && target != nullptr) {
        particlesCollected = true;
        for (ParticleSystem* system : target->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
            particles.emplace_back(system);
        }
    }
    if (target != nullptr) {
        target->SetPosition(pos);
    }

    for (const auto& entry : particles) {
        ParticleSystem* system = entry.Get();
        if (system == nullptr) {
            continue;
        }
        if (color != nullptr) {
            system->startColor = *color;
        }
        // Done before a play as well, so a restarted system begins empty.
        system->Stop();
        system->Clear();
        if (state) {
            // Set only when a live system starts, so an effect without systems counts as idle.
            isPlaying = true;
            system->Play();
        }
    }

    if (state && durTime > 0.0f) {
        // A timer left over from a play that was stopped early must not cut
        // this play short.
        if (timer) {
            timer->Cancel();
        }
        timer = Timers::Register(durTime, [this] { OnTimeDone(); });
    }
}

// State false starts no new timer, so the -1 has no effect here. The move to HidePos is what makes
// the pool see the object as free.
void Effect::OnTimeDone() {
    isPlaying = false;
    if (timer) {
        timer->Cancel();
        timer.reset();
    }
    if (effectTrans) {
        PlayParticleState(false, Common::HidePos, -1.0f);
    }
}

void Effect::StopParticle() {
    if (!isPlaying) {
        return;
    }
    isPlaying = false;
    if (effectTrans) {
        PlayParticleState(false, Common::HidePos, -1.0f);
    }
}

// Leaves the object itself alone; EffectManager::Dispose has the pool destroy it beforehand.
void Effect::Dispose() {
    if (timer) {
        timer->Cancel();
        timer.reset();
    }
    particles.clear();
    particlesCollected = false;
    isPlaying = false;
}
