/*
 * Breaks debug shapes into line segments and keeps them for the frame in which they were added.
 * The drawing calls test the switch and then go through Add, which stamps the shared store with
 * the frame number; Lines hands the store to whoever draws it. Nothing locks the store, so drawing
 * and reading belong on one thread.
 */
#include "engine/render/DebugDraw.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/StaticReset.h"
#include "engine/Time.h"

namespace {

constexpr int CircleSegments = 32;

struct Drawn {
    std::vector<DebugDraw::Line> lines;
    int frame = -1;
};

// The flag is set before registering, so the reset is registered once, although its callback comes
// back here through SetEnabled and Clear.
Drawn& Store() {
    static ResettableValue<Drawn> drawn;
    static bool registered = false;
    if (!registered) {
        registered = true;
        StaticReset::Register([] { DebugDraw::SetEnabled(false); });
    }
    return drawn.value;
}

} // namespace

const glm::vec4 DebugDraw::Red{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 DebugDraw::Green{0.0f, 1.0f, 0.0f, 1.0f};
const glm::vec4 DebugDraw::Blue{0.0f, 0.0f, 1.0f, 1.0f};

void DebugDraw::SetEnabled(bool value) {
    enabled = value;
    if (!value) {
        Clear();
    }
}

// Does not test the switch itself; callers must. The first line of a new frame throws out the old
// ones, so the list holds one frame at most.
void DebugDraw::Add(const glm::vec3& from, const glm::vec3& to, const glm::vec4& colour) {
    Drawn& drawn = Store();
    const int frame = Time::frameCount();
    if (drawn.frame != frame) {
        drawn.lines.clear();
        drawn.frame = frame;
    }
    drawn.lines.push_back({from, to, colour});
}

void DebugDraw::DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& colour) {
    if (!enabled) {
        return;
    }
    Add(from, to, colour);
}

void DebugDraw::DrawRay(const glm::vec3& start, const glm::vec3& dir, const glm::vec4& colour) {
    if (!enabled) {
        return;
    }
    Add(start, start + dir, colour);
}

void DebugDraw::DrawWireCube(const glm::vec3& center, const glm::vec3& size, const glm::vec4& colour) {
    if (!enabled) {
        return;
    }
    const glm::vec3 half = size * 0.5f;
    // Bits 1, 2 and 4 of the index pick the positive side in x, y and z: corner 5 is +x, -y, +z.
    const auto corner = [&](int i) {
        return center + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    };
    for (int i = 0; i < 8; ++i) {
        for (int axis = 1; axis <= 4; axis <<= 1) {
            // Joins a corner to those with one more bit set, so an edge is not drawn twice: corner
            // 1 goes to 3 and 5.
            if ((i & axis) == 0) {
                Add(corner(i), corner(i | axis), colour);
            }
        }
    }
}

void DebugDraw::DrawWireSphere(const glm::vec3& center, float radius, const glm::vec4& colour) {
    if (!enabled) {
        return;
    }
    // Three circles of 32 segments add 96 lines per sphere.
    const float step = glm::two_pi<float>() / static_cast<float>(CircleSegments);
    for (int plane = 0; plane < 3; ++plane) {
        for (int i = 0; i < CircleSegments; ++i) {
            const float a = step * static_cast<float>(i);
            const float b = step * static_cast<float>(i + 1);
            const auto point = [&](float angle) {
                const float c = std::cos(angle) * radius;
                const float s = std::sin(angle) * radius;
                switch (plane) {
                case 0: return center + glm::vec3(c, s, 0.0f);
                case 1: return center + glm::vec3(c, 0.0f, s);
                default: return center + glm::vec3(0.0f, c, s);
                }
            };
            Add(point(a), point(b), colour);
        }
    }
}

// The reference is to the live store, so a later Add or Clear changes what the caller sees.
const std::vector<DebugDraw::Line>& DebugDraw::Lines() {
    Drawn& drawn = Store();
    if (drawn.frame != Time::frameCount()) {
        drawn.lines.clear();
    }
    return drawn.lines;
}

void DebugDraw::Clear() {
    Drawn& drawn = Store();
    drawn.lines.clear();
    drawn.frame = -1;
}
