#pragma once
// Development drawings: the debug rays of components and their editor
// drawings (wire cubes, wire spheres, lines). They exist only while the
// development overlay's debug-draw switch is on; off, every call returns at its
// first test and nothing is kept, so play pays nothing for them. The window
// draws the lines of the last frame over the board.
//
// Components guard their editor drawings with `if (DebugDraw::Enabled())`, so
// that even the work of preparing a drawing is skipped in play.

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class DebugDraw {
public:
    struct Line {
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        glm::vec4 colour{1.0f};
    };

    static const glm::vec4 Red;
    static const glm::vec4 Green;
    static const glm::vec4 Blue;

    static bool Enabled() { return enabled; }
    // Off also drops what was drawn.
    static void SetEnabled(bool value);

    static void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& colour);
    // A ray from start along dir, as long as dir.
    static void DrawRay(const glm::vec3& start, const glm::vec3& dir, const glm::vec4& colour);
    // The twelve edges of an axis-aligned box.
    static void DrawWireCube(const glm::vec3& center, const glm::vec3& size, const glm::vec4& colour);
    // Three circles round the centre, one in each axis plane.
    static void DrawWireSphere(const glm::vec3& center, float radius, const glm::vec4& colour);

    // The lines of the current frame (those of an earlier frame are gone).
    static const std::vector<Line>& Lines();
    static void Clear();

private:
    static void Add(const glm::vec3& from, const glm::vec3& to, const glm::vec4& colour);
    static inline bool enabled = false;
};
