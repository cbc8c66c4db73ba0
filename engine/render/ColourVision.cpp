/*
 * Measures how different two sRGB colours look, to normal sight or to a colour-deficient eye. A
 * colour is decoded to linear light, multiplied by the deficiency's matrix and encoded again; the
 * result is converted to Lab, and two Lab values are compared with CIEDE2000. Distance runs that
 * path for one pair, ClosestPair for a whole list. The functions keep no state, so they can be
 * called in any order.
 */
#include "engine/render/ColourVision.h"

#include <algorithm>
#include <cmath>

#include <glm/mat3x3.hpp>

namespace ColourVision {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Rows of the severity-1.0 matrices, applied to linear RGB.
constexpr float Protan[3][3] = {{0.152286f, 1.052583f, -0.204868f},
                                {0.114503f, 0.786281f, 0.099216f},
                                {-0.003882f, -0.048116f, 1.051998f}};
// The rows of these matrices each sum to 1 within rounding, so white and greys pass through
// unchanged. Keep that when editing a coefficient, or neutral colours pick up a tint.
constexpr float Deutan[3][3] = {{0.367322f, 0.860646f, -0.227968f},
                                {0.280085f, 0.672501f, 0.047413f},
                                {-0.011820f, 0.042940f, 0.968881f}};
constexpr float Tritan[3][3] = {{1.255528f, -0.076749f, -0.178779f},
                                {-0.078411f, 0.930809f, 0.147602f},
                                {0.004733f, 0.691367f, 0.303900f}};

double Radians(double degrees) { return degrees * Pi / 180.0; }

// The cube root is replaced by a straight line near zero, where it would be too steep. The two
// pieces meet at Edge: the line gives (8 + 16) / 116 = 0.2069, the same as the cube root.
float LabCurve(float t) {
    constexpr float Edge = 216.0f / 24389.0f;
    constexpr float Slope = 24389.0f / 27.0f;
    return t > Edge ? std::cbrt(t) : (Slope * t + 16.0f) / 116.0f;
}

} // namespace

const char* Name(Deficiency deficiency) {
    switch (deficiency) {
    case Deficiency::Protanopia: return "protanopia";
    case Deficiency::Deuteranopia: return "deuteranopia";
    case Deficiency::Tritanopia: return "tritanopia";
    case Deficiency::None: break;
    }
    return "normal vision";
}

// The sRGB decoding curve: 0.5 becomes about 0.214. Input outside 0 to 1 is clamped first.
float ToLinear(float encoded) {
    const float c = std::clamp(encoded, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The clamp matters to Simulate, whose matrices can give values below 0 or above 1.
float ToEncoded(float linear) {
    const float c = std::clamp(linear, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Pure red through Protan gives linear (0.152, 0.115, -0.004), which encodes to about (0.43, 0.37,
// 0), a dark olive.
glm::vec3 Simulate(Deficiency deficiency, const glm::vec3& srgb) {
    const float (*matrix)[3] = nullptr;
    switch (deficiency) {
    case Deficiency::Protanopia: matrix = Protan; break;
    case Deficiency::Deuteranopia: matrix = Deutan; break;
    case Deficiency::Tritanopia: matrix = Tritan; break;
    // Returns before the decode and encode steps, so a colour in range comes back exactly as
    // given.
    case Deficiency::None: return glm::clamp(srgb, glm::vec3(0.0f), glm::vec3(1.0f));
    }
    const glm::vec3 linear(ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b));
    glm::vec3 out;
    for (int row = 0; row < 3; ++row) {
        out[row] = ToEncoded(matrix[row][0] * linear.r + matrix[row][1] * linear.g + matrix[row][2] * linear.b);
    }
    return out;
}

// The rows turn linear sRGB into XYZ. White sums to the D65 white divided out below, so it gives
// L* 100 with a* and b* near 0.
glm::vec3 ToLab(const glm::vec3& srgb) {
    const glm::vec3 l(ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b));
    const float x = 0.4124564f * l.r + 0.3575761f * l.g + 0.1804375f * l.b;
    const float y = 0.2126729f * l.r + 0.7151522f * l.g + 0.0721750f * l.b;
    const float z = 0.0193339f * l.r + 0.1191920f * l.g + 0.9503041f * l.b;
    // The D65 white.
    const float fx = LabCurve(x / 0.95047f);
    const float fy = LabCurve(y / 1.0f);
    const float fz = LabCurve(z / 1.08883f);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

// Sharma, Wu and Dalal's statement of the formula, with kL = kC = kH = 1.
float DeltaE2000(const glm::vec3& lab1, const glm::vec3& lab2) {
    const double l1 = lab1.x, a1 = lab1.y, b1 = lab1.z;
    const double l2 = lab2.x, a2 = lab2.y, b2 = lab2.z;
    const double c1 = std::hypot(a1, b1);
    const double c2 = std::hypot(a2, b2);
    const double cMean = (c1 + c2) / 2.0;
    const double c7 = std::pow(cMean, 7.0);
    // Stretches a* for dull colours: g is near 0.5 at zero chroma, about 0.15 at a mean chroma of
    // 25, and near 0 for vivid colours.
    const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
    const double a1p = (1.0 + g) * a1;
    const double a2p = (1.0 + g) * a2;
    const double c1p = std::hypot(a1p, b1);
    const double c2p = std::hypot(a2p, b2);
    // Hue in degrees from 0 to 360; a grey has no hue and gets 0, which the mean hue below relies
    // on.
    auto hue = [](double b, double a) {
        if (a == 0.0 && b == 0.0) {
            return 0.0;
        }
        const double h = std::atan2(b, a) * 180.0 / Pi;
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1p = hue(b1, a1p);
    const double h2p = hue(b2, a2p);

    const double dLp = l2 - l1;
    const double dCp = c2p - c1p;
    double dhp = 0.0;
    if (c1p * c2p != 0.0) {
        dhp = h2p - h1p;
        // Takes the short way round the circle: from 350 to 10 degrees the raw -340 becomes 20.
        if (dhp > 180.0) {
            dhp -= 360.0;
        } else if (dhp < -180.0) {
            dhp += 360.0;
        }
    }
    const double dHp = 2.0 * std::sqrt(c1p * c2p) * std::sin(Radians(dhp / 2.0));

    const double lMean = (l1 + l2) / 2.0;
    const double cpMean = (c1p + c2p) / 2.0;
    // If one colour is grey its hue is 0, so the sum is already the other's hue and must not be
    // halved.
    double hpMean = h1p + h2p;
    if (c1p * c2p != 0.0) {
        if (std::abs(h1p - h2p) <= 180.0) {
            hpMean /= 2.0;
        } else {
            // Hues 300 and 20 average to 340, and 350 and 40 to 15, not to the opposite side of
            // the circle.
            hpMean = hpMean < 360.0 ? (hpMean + 360.0) / 2.0 : (hpMean - 360.0) / 2.0;
        }
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(hpMean - 30.0)) +
                     0.24 * std::cos(Radians(2.0 * hpMean)) +
                     0.32 * std::cos(Radians(3.0 * hpMean + 6.0)) -
                     0.20 * std::cos(Radians(4.0 * hpMean - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hpMean - 275.0) / 25.0, 2.0));
    const double cp7 = std::pow(cpMean, 7.0);
    const double rc = 2.0 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7.0)));
    const double lShift = (lMean - 50.0) * (lMean - 50.0);
    // Lightness counts fully at a mean L* of 50; at 0 or 100 the divisor grows to about 1.75.
    const double sl = 1.0 + 0.015 * lShift / std::sqrt(20.0 + lShift);
    const double sc = 1.0 + 0.045 * cpMean;
    const double sh = 1.0 + 0.015 * cpMean * t;
    // Couples chroma and hue differences, mostly for vivid blues, as dTheta peaks at hue 275.
    const double rt = -std::sin(Radians(2.0 * dTheta)) * rc;
    const double termL = dLp / sl;
    const double termC = dCp / sc;
    const double termH = dHp / sh;
    return static_cast<float>(std::sqrt(termL * termL + termC * termC + termH * termH + rt * termC * termH));
}

float Distance(Deficiency deficiency, const glm::vec3& srgb1, const glm::vec3& srgb2) {
    return DeltaE2000(ToLab(Simulate(deficiency, srgb1)), ToLab(Simulate(deficiency, srgb2)));
}

Closest ClosestPair(Deficiency deficiency, const std::vector<glm::vec3>& srgb) {
    std::vector<glm::vec3> labs;
    labs.reserve(srgb.size());
    for (const glm::vec3& colour : srgb) {
        labs.push_back(ToLab(Simulate(deficiency, colour)));
    }
    Closest closest;
    // With fewer than two colours this distance stays and both indices remain -1, so check the
    // indices before using them.
    closest.distance = 1e9f;
    for (size_t i = 0; i < labs.size(); ++i) {
        for (size_t j = i + 1; j < labs.size(); ++j) {
            const float d = DeltaE2000(labs[i], labs[j]);
            // The strict test keeps the earliest pair on a tie.
            if (d < closest.distance) {
                closest = {d, static_cast<int>(i), static_cast<int>(j)};
            }
        }
    }
    return closest;
}

} // namespace ColourVision
