/*
 * Files boxes by the ground cell under their centre and tests single boxes against spheres, rays
 * and other boxes. Add, Update and Move store the box first, then see which cell it belongs to; a
 * change of cell means Unplace followed by Place, and too many boxes outside the bounds mean a
 * Rebuild. An entry's cell and slot and the index held in that slot must keep naming each other,
 * which lets a box leave its cell without a search. The static tests use no grid state, and the
 * sphere and ray tests work in the box's own frame, where its faces are axis aligned.
 */
#include "engine/physics/BoxGrid.h"

#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace {

// Room left around the boxes when the bounds are laid, so marching boxes stay
// inside for a good while.
constexpr float BoundsMargin = 16.0f;
// Bounds wider than this many cells fold the rest onto the border: at most
// this many cells along a side, and at most this many cells in all (a long,
// narrow board, such as two columns marching at each other, keeps its length).
constexpr int MaxCellsPerSide = 8192;
constexpr int MaxCells = 512 * 512;

// How far the box reaches from its centre along the world's x and z.
glm::vec2 GroundReach(const OrientedBox& box) {
    // Each half extent adds the share of its axis that points along x or z. With half extents of
    // 1, a box turned 45 degrees about y reaches 0.71 + 0.71 = 1.41 both ways.
    glm::vec2 reach(box.rounding);
    for (int i = 0; i < 3; ++i) {
        reach.x += std::abs(box.axes[i].x) * box.half[i];
        reach.y += std::abs(box.axes[i].z) * box.half[i];
    }
    return reach;
}

float SquaredDistanceToBox(const glm::vec3& p, const glm::vec3& half) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Only the axes on which the point lies beyond a face count, so a point inside the box has
        // distance 0.
        const float outside = std::abs(p[i]) - half[i];
        if (outside > 0.0f) {
            sum += outside * outside;
        }
    }
    return sum;
}

} // namespace

int BoxGrid::CellOf(const OrientedBox& box, bool& outside) const {
    // Counted in cells; compared with whole numbers, as their floors would be.
    const float x = (box.center.x - origin.x) / CellSize;
    // The origin is a ground position, so its y holds the world's z.
    const float z = (box.center.z - origin.y) / CellSize;
    // The negated test also catches a centre that is not a number.
    outside = !(x >= 0.0f && z >= 0.0f && x < static_cast<float>(columns) && z < static_cast<float>(rows));
    // Cells lie row by row: with 40 columns, row 3 and column 5 is cell 125.
    return FoldCell(z, rows) * columns + FoldCell(x, columns);
}

void BoxGrid::Place(int index) {
    Entry& entry = entries[static_cast<size_t>(index)];
    entry.cell = CellOf(entry.box, entry.outside);
    Cell& cell = cells[static_cast<size_t>(entry.cell)];
    entry.slot = cell.size();
    cell.push_back(index);
    outsideCount += entry.outside ? 1 : 0;
    entry.reach = GroundReach(entry.box);
    // This only ever grows between rebuilds: a large box that left or shrank still widens the
    // queries until Rebuild starts again from 0.
    maxReach = std::max(maxReach, std::max(entry.reach.x, entry.reach.y));
}

// Goes by the stored cell and slot, not by the box, so callers may overwrite the box beforehand.
// The cell's last index fills the gap and its entry learns the new slot; when the box is itself
// the last, both writes change nothing.
void BoxGrid::Unplace(int index) {
    Entry& entry = entries[static_cast<size_t>(index)];
    Cell& cell = cells[static_cast<size_t>(entry.cell)];
    const int last = cell.back();
    cell[entry.slot] = last;
    entries[static_cast<size_t>(last)].slot = entry.slot;
    cell.pop_back();
    outsideCount -= entry.outside ? 1 : 0;
}

void BoxGrid::Rebuild() {
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    for (const Entry& entry : entries) {
        // Far-off boxes (parked out of play) would stretch the grid over nothing.
        if (std::isfinite(entry.box.center.x) && std::isfinite(entry.box.center.z)) {
            lo = glm::min(lo, glm::vec2(entry.box.center.x, entry.box.center.z));
            hi = glm::max(hi, glm::vec2(entry.box.center.x, entry.box.center.z));
        }
    }
    // Without one finite centre lo keeps its huge start value and hi its lowest one; the bounds
    // then lie around the world's origin.
    if (lo.x > hi.x) {
        lo = hi = glm::vec2(0.0f);
    }
    origin = lo - glm::vec2(BoundsMargin);
    const glm::vec2 span = hi - lo + glm::vec2(2.0f * BoundsMargin);
    // With all boxes at one point the span is 32, which makes 16 cells plus one spare: 17 a side.
    columns = static_cast<int>(std::clamp(std::ceil(span.x / CellSize) + 1.0f, 1.0f, float(MaxCellsPerSide)));
    rows = static_cast<int>(std::clamp(std::ceil(span.y / CellSize) + 1.0f, 1.0f, float(MaxCellsPerSide)));
    // Both sides are at most 8192 here, so the product fits an int. For example, 8192 columns by
    // 100 rows are too many: the rows stay and the columns become 262144 / 100 = 2621.
    if (columns * rows > MaxCells) {
        // The short side keeps its cells where it can; the long one takes what is left.
        const int side = 512;
        if (columns <= side) {
            rows = MaxCells / columns;
        } else if (rows <= side) {
            columns = MaxCells / rows;
        } else {
            columns = side;
            rows = side;
        }
    }
    // Resizing keeps the cells that already exist, so their old indices must go first or boxes
    // would be listed twice.
    for (Cell& cell : cells) {
        cell.clear();
    }
    cells.resize(static_cast<size_t>(columns * rows));
    outsideCount = 0;
    maxReach = 0.0f;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        Place(i);
    }
}

int BoxGrid::Add(Collider* collider, const OrientedBox& box) {
    const int index = static_cast<int>(entries.size());
    entries.push_back({glm::vec2(0.0f), box, collider, 0, 0, false});
    // The first box finds no grid yet. Rebuild lays one and places this entry too, as it is
    // already in the list.
    if (columns == 0) {
        Rebuild();
    } else {
        Place(index);
    }
    // The 8 spares small grids constant rebuilding: 10 boxes all outside still pass (10 is not
    // above 10), while 11 do not. With 100 boxes the limit is 33.
    if (outsideCount > Count() / 4 + 8) {
        Rebuild();
    }
    return index;
}

void BoxGrid::Update(int index, const OrientedBox& box) {
    Entry& entry = entries[static_cast<size_t>(index)];
    entry.box = box;
    bool outside = false;
    const int cell = CellOf(box, outside);
    // In the same cell the slot and the outside count stay right, and only the reach can have
    // changed.
    if (cell == entry.cell && outside == entry.outside) {
        entry.reach = GroundReach(box);
        maxReach = std::max(maxReach, std::max(entry.reach.x, entry.reach.y));
        return;
    }
    Unplace(index);
    Place(index);
    if (outsideCount > Count() / 4 + 8) {
        Rebuild();
    }
}

void BoxGrid::Move(int index, const glm::vec3& center) {
    Entry& entry = entries[static_cast<size_t>(index)];
    entry.box.center = center;
    bool outside = false;
    const int cell = CellOf(entry.box, outside);
    // The reach depends on the axes, the half extents and the rounding alone.
    if (cell == entry.cell && outside == entry.outside) {
        return;
    }
    Unplace(index);
    Place(index);
    if (outsideCount > Count() / 4 + 8) {
        Rebuild();
    }
}

Collider* BoxGrid::Remove(int index) {
    // This must come before the last entry moves: if both share a cell, it may change the last
    // entry's slot, which is read below.
    Unplace(index);
    const int last = static_cast<int>(entries.size()) - 1;
    Collider* moved = nullptr;
    if (index != last) {
        Entry& from = entries[static_cast<size_t>(last)];
        // The cell still names the entry by its old index, so it is told the new one. The copy
        // then carries cell, slot and reach along.
        cells[static_cast<size_t>(from.cell)][from.slot] = index;
        entries[static_cast<size_t>(index)] = from;
        moved = from.collider;
    }
    entries.pop_back();
    return moved;
}

bool BoxGrid::SweepSphere(const OrientedBox& box, const glm::vec3& origin, const glm::vec3& direction, float length,
                          float radius, float& distance, glm::vec3& point, glm::vec3& normal) {
    // The axes are unit length and at right angles, so the transpose is the inverse and turns
    // world vectors into the box's frame. Lengths stay the same, so distances found there hold in
    // the world.
    const glm::mat3 toBox = glm::transpose(box.axes);
    const glm::vec3 p = toBox * (origin - box.center);
    const glm::vec3 d = toBox * direction;
    const glm::vec3& h = box.half;
    const float reach = radius + box.rounding;
    const float radiusSquared = reach * reach;
    // When the sphere touches at the start no contact point is worked out: the point is zero and
    // the normal faces back along the sweep.
    if (SquaredDistanceToBox(p, h) <= radiusSquared) {
        distance = 0.0f;
        point = glm::vec3(0.0f);
        normal = -direction;
        return true;
    }
    // Along the sweep the squared distance is a quadratic between the points
    // where the centre crosses a face plane of the box.
    std::array<float, 8> cuts{};
    // Eight places are enough: the start, the end and two face planes for each of three axes.
    int count = 0;
    cuts[count++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) {
            continue;
        }
        for (const float side : {-1.0f, 1.0f}) {
            const float at = (side * h[i] - p[i]) / d[i];
            if (at > 0.0f && at < length) {
                cuts[count++] = at;
            }
        }
    }
    cuts[count++] = length;
    std::sort(cuts.begin(), cuts.begin() + count);
    for (int k = 0; k + 1 < count; ++k) {
        const float a = cuts[k];
        const float b = cuts[k + 1];
        if (!(b > a)) {
            continue;
        }
        // No face plane is crossed within a piece, so its middle tells for the whole piece which
        // axes lie beyond a face.
        const float middle = 0.5f * (a + b);
        float qa = 0.0f;
        float qb = 0.0f;
        // The three terms build the squared distance minus the squared reach, as qa t² + qb t +
        // qc. With half extent 1, reach 0.5 and a start at x = -5 moving along +x, the piece from
        // 0 to 4 gives 1, -8 and 15.75, whose lower root is 3.5: the centre is then at -1.5, just
        // half a unit from the face.
        float qc = -radiusSquared;
        for (int i = 0; i < 3; ++i) {
            const float at = p[i] + middle * d[i];
            float offset = 0.0f;
            if (at > h[i]) {
                offset = p[i] - h[i];
            } else if (at < -h[i]) {
                offset = p[i] + h[i];
            } else {
                continue;
            }
            qa += d[i] * d[i];
            qb += 2.0f * d[i] * offset;
            qc += offset * offset;
        }
        float first = 0.0f;
        // The distance does not change along this piece, so it is either within reach from the
        // piece's start or not at all.
        if (qa <= 0.0f) {
            if (qc > 0.0f) {
                continue;
            }
            first = a;
        } else {
            const float discriminant = qb * qb - 4.0f * qa * qc;
            if (discriminant < 0.0f) {
                continue;
            }
            const float root = std::sqrt(discriminant);
            const float low = (-qb - root) / (2.0f * qa);
            const float high = (-qb + root) / (2.0f * qa);
            // The centre is within reach from low to high; that matters only where it overlaps
            // this piece.
            if (high < a || low > b) {
                continue;
            }
            first = std::max(low, a);
        }
        distance = first;
        const glm::vec3 centre = p + first * d;
        const glm::vec3 nearest = glm::clamp(centre, -h, h);
        const glm::vec3 away = centre - nearest;
        const float awayLength = glm::length(away);
        // With no radius and no rounding the centre lies on the box itself and gives no direction,
        // so the reversed sweep stands in and a division by zero is avoided.
        const glm::vec3 outward = awayLength > 0.0f ? away / awayLength : -d;
        // The nearest point is on the inner box; the rounding carries it out to the real surface
        // before it is turned back into the world.
        point = box.center + box.axes * (nearest + outward * box.rounding);
        normal = box.axes * outward;
        return true;
    }
    return false;
}

bool BoxGrid::Ray(const OrientedBox& box, const glm::vec3& origin, const glm::vec3& direction, float length,
                  float& distance, glm::vec3& normal) {
    const glm::mat3 toBox = glm::transpose(box.axes);
    const glm::vec3 p = toBox * (origin - box.center);
    const glm::vec3 d = toBox * direction;
    // Bullet's rays meet a box's sharp corners, not its rounded ones.
    const glm::vec3 h = box.half + glm::vec3(box.rounding);
    if (std::abs(p.x) <= h.x && std::abs(p.y) <= h.y && std::abs(p.z) <= h.z) {
        return false;
    }
    // The ray is inside the box from the last near plane it crosses to the first far plane. With
    // half extents of 1, a ray from x = -5 along +x enters at 4 and would leave at 6. Starting
    // leave at length also drops boxes beyond the ray's end.
    float enter = std::numeric_limits<float>::lowest();
    float leave = length;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these two faces never crosses them: it misses if it runs outside them,
        // and otherwise this axis sets no limit.
        if (d[i] == 0.0f) {
            if (std::abs(p[i]) > h[i]) {
                return false;
            }
            continue;
        }
        const float nearAt = (-std::copysign(h[i], d[i]) - p[i]) / d[i];
        const float farAt = (std::copysign(h[i], d[i]) - p[i]) / d[i];
        if (nearAt > enter) {
            enter = nearAt;
            enterAxis = i;
        }
        leave = std::min(leave, farAt);
    }
    // No axis was entered when the direction is zero, a negative entry means the box lies behind
    // the start, and entering after leaving means the slabs never overlap.
    if (enterAxis < 0 || enter < 0.0f || enter > leave) {
        return false;
    }
    distance = enter;
    glm::vec3 local(0.0f);
    // The normal belongs to the face of the axis entered last and points against the ray.
    local[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    normal = box.axes * local;
    return true;
}

bool BoxGrid::TouchesSphere(const OrientedBox& box, const glm::vec3& center, float radius) {
    const glm::vec3 p = glm::transpose(box.axes) * (center - box.center);
    const float reach = radius + box.rounding;
    return SquaredDistanceToBox(p, box.half) <= reach * reach;
}

bool BoxGrid::TouchesBox(const OrientedBox& a, const OrientedBox& b) {
    // Separating axes: the three faces of each box and the nine edge crossings.
    const glm::vec3 between = b.center - a.center;
    const auto separates = [&](const glm::vec3& axis) {
        const float axisLength = glm::length(axis);
        // Parallel edges cross to almost nothing, which gives no direction to test along, so such
        // an axis counts as not separating.
        if (axisLength < 1.0e-6f) {
            return false;
        }
        const glm::vec3 unit = axis / axisLength;
        // The rounding is a real length, which is why the axis is made unit length first. Two
        // aligned boxes with half extents of 0.5 reach 1 together: centres 1.2 apart along a face
        // axis are separated, while at exactly 1 they still touch.
        float reach = a.rounding + b.rounding;
        for (int i = 0; i < 3; ++i) {
            reach += std::abs(glm::dot(a.axes[i], unit)) * a.half[i] + std::abs(glm::dot(b.axes[i], unit)) * b.half[i];
        }
        return std::abs(glm::dot(between, unit)) > reach;
    };
    for (int i = 0; i < 3; ++i) {
        if (separates(a.axes[i]) || separates(b.axes[i])) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (separates(glm::cross(a.axes[i], b.axes[j]))) {
                return false;
            }
        }
    }
    return true;
}
