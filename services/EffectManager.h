#pragma once
// Plays particle effects at world positions for a given time. Every kind keeps
// the wrappers made for it, and a play takes the first one that has finished,
// so a kind instantiates its template only as often as it overlaps itself.
// Also flies coins from a UI element to a target.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Singleton.h"
#include "services/Effect.h"
#include "services/EffectPoolType.h"
#include "services/PoolType.h"

class Transform;

class EffectManager : public Singleton<EffectManager> {
    friend class Singleton<EffectManager>;

public:
    using CallBack = std::function<void()>;

    static constexpr float CoinSpacing = 0.1f;
    static constexpr float CoinSpreadTime = 0.2f;
    static constexpr float CoinPause = 0.1f;
    static constexpr float CoinFlyTime = 0.5f;

    void Init() override;
    // Destroys every pooled effect object and forgets every wrapper.
    void Dispose() override;

    void PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime);
    // Every particle system starts in color.
    void PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime, const glm::vec4& color);
    // The plain play, delayTime seconds of real time later.
    void PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime, float delayTime);
    void StopEffect(EffectPoolType effectType);

    // flyNum coins (1 to 4 at random for -1) taken from the pool of poolType
    // burst out of startTransform one after another and fly to tarPos;
    // doneCallBack runs flyNum x 0.2 + 0.5 s after the call.
    void PlayDiamondEffect(Transform* startTransform, const glm::vec3& tarPos, int flyNum, CallBack doneCallBack,
                           PoolType poolType);

    // The wrappers made for the kind, in the order they were made.
    const std::vector<std::unique_ptr<Effect>>* EffectsOf(EffectPoolType effectType) const;

private:
    EffectManager() = default;

    template <class... Colour>
    void Play(EffectPoolType effectType, const glm::vec3& pos, float durTime, const Colour&... color);
    void FlyCoin(Transform* startTransform, const glm::vec3& startPos, const glm::vec3& tarPos, int index,
                 PoolType poolType);

    std::map<EffectPoolType, std::vector<std::unique_ptr<Effect>>> effectDic;
};
