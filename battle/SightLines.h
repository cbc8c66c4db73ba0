#pragma once
// Whether one point on the board sees another: the first thing a line between
// them meets on the sight layers is the target object. The automatic player
// asks this for many pairs of towers at every decision, and towers and walls
// hardly ever change, so answers are kept per line. Look() starts a new look
// at the board: it checks every collider on the sight layers (which ones
// there are, their objects, layers, world placement, scale and box) and drops
// every kept answer when anything of it differs from the last look, so an
// answer is always the one a line cast at that moment would give. Between two
// looks the board must not change. A collider other than a box on those layers
// (whose shape is not checked) keeps nothing: every question is then cast.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class Collider;
class GameObject;

class SightLines {
public:
    explicit SightLines(int layerMask);

    // Checks the board; drops the kept answers if anything on the layers changed.
    void Look();
    // Whether the line from `from` to `to` first meets `target`.
    bool Sees(const glm::vec3& from, const glm::vec3& to, const GameObject* target);

    // Line casts made since this was made (kept answers are not counted).
    int Casts() const { return casts; }

private:
    struct Blocker {
        const Collider* collider = nullptr;
        int id = 0;
        const GameObject* object = nullptr;
        int layer = 0;
        bool trigger = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};
        bool operator==(const Blocker& other) const;
    };
    struct Line {
        glm::vec3 from;
        glm::vec3 to;
        const GameObject* target;
        bool operator==(const Line& other) const;
    };
    struct LineHash {
        std::size_t operator()(const Line& line) const;
    };

    int layerMask;
    bool keeping = false;
    bool hitTriggers = false;
    std::vector<Blocker> blockers;
    std::vector<Blocker> scratch;
    std::vector<Collider*> found;
    std::unordered_map<Line, bool, LineHash> answers;
    int casts = 0;
};
