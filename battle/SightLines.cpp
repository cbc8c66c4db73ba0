/*
 * Answers line-of-sight questions from a cache that lasts as long as the colliders stay the same.
 * Look takes a snapshot of the colliders into scratch, compares it with blockers from the look
 * before, and clears answers on a difference. Sees then looks a line up or casts it, storing the
 * result only while keeping is set. Until the first Look keeping is false, so each question is
 * cast.
 */
#include "battle/SightLines.h"

#include <cstring>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace {
// Reaches past any board: every collider on the layers lies inside it.
constexpr float BoardReach = 1.0e4f;

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to its own bits.
bool SameBits(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

// Hashes the same raw bits that Line's equality compares, so equal lines get equal hashes, as
// unordered_map requires.
std::size_t Mix(std::size_t seed, const glm::vec3& v) {
    std::uint32_t bits[3];
    std::memcpy(bits, &v, sizeof(bits));
    for (std::uint32_t b : bits) {
        seed ^= b + 0x9E3779B9u + (seed << 6) + (seed >> 2);
    }
    return seed;
}
} // namespace

// Compared bit for bit: a move too small to see still changes what a cast may hit.
bool SightLines::Blocker::operator==(const Blocker& other) const {
    return collider == other.collider && id == other.id && object == other.object && layer == other.layer &&
           trigger == other.trigger && SameBits(&position, &other.position, sizeof(position)) &&
           SameBits(&rotation, &other.rotation, sizeof(rotation)) && SameBits(&scale, &other.scale, sizeof(scale)) &&
           SameBits(&center, &other.center, sizeof(center)) && SameBits(&size, &other.size, sizeof(size));
}

bool SightLines::Line::operator==(const Line& other) const {
    return target == other.target && SameBits(&from, &other.from, sizeof(from)) && SameBits(&to, &other.to, sizeof(to));
}

std::size_t SightLines::LineHash::operator()(const Line& line) const {
    return Mix(Mix(std::hash<const void*>()(line.target), line.from), line.to);
}

SightLines::SightLines(int mask) : layerMask(mask) {}

void SightLines::Look() {
    scratch.clear();
    bool keep = true;
    Physics::OverlapSphereNonAlloc(glm::vec3(0.0f), BoardReach, found, layerMask);
    for (const Collider* collider : found) {
        const auto* box = dynamic_cast<const BoxCollider*>(collider);
        if (box == nullptr) {
            // The snapshot stays partial here, which does no harm: with keeping false the next
            // look cannot count as unchanged.
            keep = false;
            break;
        }
        const Transform* placed = box->transform();
        Blocker blocker;
        blocker.collider = collider;
        blocker.id = collider->GetInstanceID();
        blocker.object = collider->gameObject();
        blocker.layer = blocker.object->layer();
        blocker.trigger = collider->isTrigger;
        blocker.position = placed->position();
        blocker.rotation = placed->rotation();
        blocker.scale = placed->lossyScale();
        blocker.center = box->center();
        blocker.size = box->size();
        scratch.push_back(blocker);
    }
    // Without the sync before each cast, the casts could see an older board
    // than the one looked at here: nothing is kept then.
    keep = keep && Physics::autoSyncTransforms;
    // The comparison includes the order of the colliders, so the same set found in another order
    // merely costs fresh casts. The trigger setting counts too, since it changes what a cast hits.
    const bool same = keep && keeping && hitTriggers == Physics::queriesHitTriggers && scratch == blockers;
    if (!same) {
        answers.clear();
    }
    keeping = keep;
    hitTriggers = Physics::queriesHitTriggers;
    // Swapping keeps both buffers' memory for reuse; the old snapshot left in scratch is cleared
    // by the next look.
    blockers.swap(scratch);
}

bool SightLines::Sees(const glm::vec3& from, const glm::vec3& to, const GameObject* target) {
    const Line line{from, to, target};
    if (keeping) {
        if (const auto it = answers.find(line); it != answers.end()) {
            return it->second;
        }
    }
    RaycastHit hit;
    ++casts;
    // A line that meets nothing gives false, even with a clear path to the target, so a target
    // must have a collider on the mask's layers to be seen.
    const bool sees = Physics::Linecast(from, to, hit, layerMask) && hit.gameObject() == target;
    if (keeping) {
        answers.emplace(line, sees);
    }
    return sees;
}
