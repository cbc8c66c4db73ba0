#pragma once
// The kinds of particle effect, each with a template in the pool table. The
// fragment kinds follow the tower colour codes 0 to 4 in order.

#include <cstdint>
#include <string>

enum class EffectPoolType : std::int32_t {
    None = 0,
    UpGradEffect = 1,
    SmokeEffect = 2,
    BlueFragmentEffect = 3,
    GreenFragmentEffect = 4,
    GreyFragmentEffect = 5,
    RedFragmentEffect = 6,
    YellowFragmentEffect = 7,
};

const char* EffectPoolTypeName(EffectPoolType type);
bool ParseEffectPoolType(const std::string& text, EffectPoolType& out);
// The hit fragments in a tower's colour (0 blue to 4 yellow); None for any other code.
EffectPoolType FragmentEffectOf(int colorCode);
