#pragma once
// Colour arithmetic for telling colours apart: how a colour looks to an eye
// that lacks one kind of cone (the full-severity simulation of Machado,
// Oliveira and Fernandes, 2009), CIELAB under daylight (D65), and the
// CIEDE2000 difference between two colours. Colours are sRGB, 0 to 1 a channel.

#include <array>
#include <vector>

#include <glm/vec3.hpp>

namespace ColourVision {

enum class Deficiency { None, Protanopia, Deuteranopia, Tritanopia };
constexpr std::array<Deficiency, 4> Views{Deficiency::None, Deficiency::Protanopia, Deficiency::Deuteranopia,
                                          Deficiency::Tritanopia};
const char* Name(Deficiency deficiency);

float ToLinear(float encoded);
float ToEncoded(float linear);

// The colour as the deficient eye sees it (in sRGB again, clamped to the gamut).
glm::vec3 Simulate(Deficiency deficiency, const glm::vec3& srgb);

// L* 0 to 100, a*, b*.
glm::vec3 ToLab(const glm::vec3& srgb);

float DeltaE2000(const glm::vec3& lab1, const glm::vec3& lab2);

// Both colours through the same eye, then compared.
float Distance(Deficiency deficiency, const glm::vec3& srgb1, const glm::vec3& srgb2);

// The two colours of the list that look most alike through the eye, and how far apart they are.
struct Closest {
    float distance = 0.0f;
    int first = -1;
    int second = -1;
};
Closest ClosestPair(Deficiency deficiency, const std::vector<glm::vec3>& srgb);

} // namespace ColourVision
