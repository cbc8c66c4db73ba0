/*
 * Keeps a list of Effect wrappers per kind and starts plays on them, and runs the coin flight as a
 * chain of tweens. A play reuses an idle wrapper or appends a new one, whose constructor fetches
 * an object from GamePoolManager and plays it. Coins bypass the wrappers: they come straight from
 * the unit pools and are parked again by their last tween.
 */
#include "services/EffectManager.h"

#include "core/Common.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/timer/Timers.h"
#include "engine/tween/Tweens.h"
#include "services/AudioManager.h"
#include "services/GamePoolManager.h"

void EffectManager::Init() { effectDic.clear(); }

// The pack is either empty or one colour, and it selects the matching overload of
// PlayParticleState and of the Effect constructor.
template <class... Colour>
void EffectManager::Play(EffectPoolType effectType, const glm::vec3& pos, float durTime, const Colour&... color) {
    auto& effects = effectDic[effectType];
    // A playing effect is never interrupted; the first idle one plays again.
    for (const auto& effect : effects) {
        if (!effect->IsPlaying()) {
            effect->PlayParticleState(true, pos, durTime, color...);
            return;
        }
    }
    // Reached only when all wrappers of the kind are playing. Their objects then lie away from
    // HidePos, provided the play positions do, so the pool hands out a different object.
    effects.push_back(std::make_unique<Effect>(effectType, pos, durTime, color...));
}

void EffectManager::PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime) {
    Play(effectType, pos, durTime);
}

void EffectManager::PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime, const glm::vec4& color) {
    Play(effectType, pos, durTime, color);
}

// The lambda copies its arguments and looks the manager up when it fires. Until then the play is
// not in effectDic, so StopEffect does not reach it.
void EffectManager::PlayEffect(EffectPoolType effectType, const glm::vec3& pos, float durTime, float delayTime) {
    Timers::Register(
        delayTime, [effectType, pos, durTime] { EffectManager::Instance()->PlayEffect(effectType, pos, durTime); }, {},
        true);
}

void EffectManager::StopEffect(EffectPoolType effectType) {
    const auto found = effectDic.find(effectType);
    if (found == effectDic.end()) {
        return;
    }
    // Stopped wrappers stay in the list for the next play; idle ones return at once.
    for (const auto& effect : found->second) {
        effect->StopParticle();
    }
}

void EffectManager::Dispose() {
    for (auto& [effectType, effects] : effectDic) {
        // DestroyPool erases from the pool manager's own map, not from the effectDic walked here,
        // so the loop stays valid.
        GamePoolManager::Instance()->DestroyPool(effectType);
        for (const auto& effect : effects) {
            effect->Dispose();
        }
        effects.clear();
    }
    effectDic.clear();
}

// Null means the kind has not been played since the last Init or Dispose; both of these also
// invalidate a pointer returned earlier.
const std::vector<std::unique_ptr<Effect>>* EffectManager::EffectsOf(EffectPoolType effectType) const {
    const auto found = effectDic.find(effectType);
    return found == effectDic.end() ? nullptr : &found->second;
}

void EffectManager::PlayDiamondEffect(Transform* startTransform, const glm::vec3& tarPos, int flyNum,
                                      CallBack doneCallBack, PoolType poolType) {
    AudioManager::Instance()->PlayAudio("coin");
    if (flyNum == -1) {
        flyNum = Random::Range(1, 5);
    }
    // A missing start skips the coins only; the callback below still runs.
    if (startTransform == nullptr) {
        Log::Error("the coin fly has no start transform");
    } else {
        const glm::vec3 startPos = startTransform->position();
        for (int i = 0; i < flyNum; ++i) {
            FlyCoin(startTransform, startPos, tarPos, i, poolType);
        }
    }
    // With 4 coins the callback comes after 4 x 0.2 + 0.5 = 1.3 s, while the last coin lands at
    // 0.3 + 0.2 + 0.1 + 0.5 = 1.1 s.
    if (doneCallBack) {
        // The callback keeps its own clock, whatever the coins are doing.
        Tweens::Value(0.0f, 100.0f, CoinFlyTime, [](float) {})
            ->SetDelay(static_cast<float>(flyNum) * CoinSpreadTime)
            ->OnComplete(std::move(doneCallBack));
    }
}

void EffectManager::FlyCoin(Transform* startTransform, const glm::vec3& startPos, const glm::vec3& tarPos, int index,
                            PoolType poolType) {
    GameObject* coin = GamePoolManager::Instance()->GetObjByPoolType(poolType, Common::LevelSceneTrans());
    if (coin == nullptr) {
        return;
    }
    // A coin taken back from the pool was hidden when it landed last time.
    coin->SetActive(true);
    Transform* coinTrans = coin->transform();
    // The local values follow SetParent because they are relative to the new parent. Leaving
    // HidePos also marks the coin as taken; otherwise the next coin of the loop could be given the
    // same object.
    coinTrans->SetParent(startTransform);
    coinTrans->SetLocalPosition(glm::vec3(1.0f));
    coinTrans->SetLocalScale(glm::vec3(1.0f));

    const float a = Random::Range(-0.5f, 0.5f);
    const float b = Random::Range(-1.0f, 1.0f);
    // Each coin first scatters up to 0.5 sideways and 1 up or down around the start. Coin 2 waits
    // 0.2 s, spreads until 0.4 s, leaves at 0.5 s and lands at 1.0 s.
    Tweens::DOMove(coinTrans, startPos + glm::vec3(a, b, 0.0f), CoinSpreadTime)
        ->SetDelay(static_cast<float>(index) * CoinSpacing)
        ->OnComplete([coinTrans, tarPos] {
            Tweens::DOMove(coinTrans, tarPos, CoinFlyTime)->SetDelay(CoinPause)->OnComplete([coinTrans] {
                // Parked in world space: under the UI element a local HidePos
                // lies elsewhere, and the pool would never take the coin back.
                coinTrans->SetPosition(Common::HidePos);
                coinTrans->gameObject()->SetActive(false);
            });
        });
}
