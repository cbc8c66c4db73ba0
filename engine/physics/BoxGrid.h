#pragma once
// Many small moving boxes (the battle's units) in a uniform grid over the
// ground plane (x and z): a query near a point looks only at the boxes of the
// cells around it. The physics world keeps the box colliders of its grid layers
// here instead of in Bullet and asks the grid beside Bullet in every query.
//
// A box sits in the cell of its centre; a query widens its area by the largest
// reach of any box from its centre, so no box is missed. Cells outside the
// grid's bounds fold onto its border cells, which keeps every query right and
// only slows it; when many boxes lie outside, the bounds are laid anew.
//
// The geometry is exact: a swept sphere first touches a box where the squared
// distance from the sphere's centre to the inner box, a piecewise quadratic
// along the sweep, reaches (r + rounding)²; a ray enters a box where its slabs
// overlap, and meets the box's sharp corners, as Bullet's rays do.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Collider;

// A box with rounded edges: the points within `rounding` of the inner box
// (centre, axes and half extents). Bullet rounds its boxes the same way.
struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f}; // columns: the box's unit axes in the world
    glm::vec3 half{0.5f}; // of the inner box
    float rounding = 0.0f;
};

class BoxGrid {
public:
    static constexpr float CellSize = 2.0f;

    // Returns the box's entry index.
    int Add(Collider* collider, const OrientedBox& box);
    void Update(int index, const OrientedBox& box);
    // Only the centre moved: the same as Update with the box's other values
    // unchanged.
    void Move(int index, const glm::vec3& center);
    // Removes the entry; returns the collider whose entry moved into its index
    // (nullptr when none did), so its owner can take the new index.
    Collider* Remove(int index);
    int Count() const { return static_cast<int>(entries.size()); }
    const OrientedBox& Box(int index) const { return entries[static_cast<size_t>(index)].box; }

    // Asks for the memory a sweep from the box's place reads: the cells around
    // its own. Changes nothing.
    void PrefetchAround(int index) const {
        const int cell = entries[static_cast<size_t>(index)].cell;
        for (int row = cell - columns - 1; row <= cell + columns - 1; row += columns) {
            if (row >= 0 && static_cast<size_t>(row) + 3 <= cells.size()) {
                // Three cells in a row: the lines of their first, middle and last bytes.
                const char* at = reinterpret_cast<const char*>(&cells[static_cast<size_t>(row)]);
                __builtin_prefetch(at);
                __builtin_prefetch(at + 64);
                __builtin_prefetch(at + 3 * sizeof(Cell) - 1);
            }
        }
    }

    // Calls visit(collider, box) for every box that may reach into the area
    // from lo to hi on the ground plane (x, z).
    template <typename Visit>
    void ForEachNear(const glm::vec2& lo, const glm::vec2& hi, Visit&& visit) const {
        if (entries.empty()) {
            return;
        }
        const int x0 = CellX(lo.x - maxReach);
        const int x1 = CellX(hi.x + maxReach);
        const int z0 = CellZ(lo.y - maxReach);
        const int z1 = CellZ(hi.y + maxReach);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                cells[static_cast<size_t>(z * columns + x)].ForEach([&](const int index) {
                    const Entry& entry = entries[static_cast<size_t>(index)];
                    // Boxes that do not reach the area are passed over cheaply.
                    if (entry.box.center.x + entry.reach.x >= lo.x && entry.box.center.x - entry.reach.x <= hi.x &&
                        entry.box.center.z + entry.reach.y >= lo.y && entry.box.center.z - entry.reach.y <= hi.y) {
                        visit(entry.collider, entry.box);
                    }
                });
            }
        }
    }

    // Where a sphere of the radius swept from origin along the unit direction
    // first touches the box: true with the distance (0 when it touches at the
    // start), the touching point and the normal there.
    static bool SweepSphere(const OrientedBox& box, const glm::vec3& origin, const glm::vec3& direction, float length,
                            float radius, float& distance, glm::vec3& point, glm::vec3& normal);
    // Where a ray enters the box (sharp-cornered) within length; a ray that
    // starts inside hits nothing.
    static bool Ray(const OrientedBox& box, const glm::vec3& origin, const glm::vec3& direction, float length,
                    float& distance, glm::vec3& normal);
    static bool TouchesSphere(const OrientedBox& box, const glm::vec3& center, float radius);
    static bool TouchesBox(const OrientedBox& a, const OrientedBox& b);

private:
    // The reach and the centre first: a query passes most entries over on
    // these alone, read from one cache line.
    struct Entry {
        glm::vec2 reach; // from the centre along x and z
        OrientedBox box;
        Collider* collider;
        int cell;
        int slot;
        bool outside;
    };

    // The cell index along one axis, folded onto 0 .. count - 1; a coordinate
    // that is not a number folds onto the first. Inline: every query asks it.
    static int Fold(float offset, int count) { return FoldCell(offset / CellSize, count); }
    // The cell of a position counted in cells: its floor, folded. The bounds
    // are whole numbers, so the position itself can be compared with them and
    // cut to an integer, without taking the floor first.
    static int FoldCell(float cells, int count) {
        if (!(cells >= 1.0f)) {
            return 0;
        }
        return cells >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(cells);
    }
    int CellX(float x) const { return Fold(x - origin.x, columns); }
    int CellZ(float z) const { return Fold(z - origin.y, rows); }
    // The cell of the box; outside tells whether it was folded onto the border.
    int CellOf(const OrientedBox& box, bool& outside) const;
    void Place(int index);
    void Unplace(int index);
    void Rebuild();

    // The entry indices of one cell in their order. A cell holds a few boxes:
    // the first ones sit in the cell itself, in the one array of cells, so a
    // query's neighbouring cells are read from a few adjacent cache lines (a
    // cell is half a line; a crowded one keeps the rest in a list of its own).
    class Cell {
    public:
        static constexpr int Held = 5;
        int size() const { return count; }
        int& operator[](int slot) { return slot < Held ? held[slot] : (*spill)[static_cast<size_t>(slot - Held)]; }
        int back() const { return count <= Held ? held[count - 1] : spill->back(); }
        void push_back(int index) {
            if (count < Held) {
                held[count] = index;
            } else {
                if (spill == nullptr) {
                    spill = std::make_unique<std::vector<int>>();
                }
                spill->push_back(index);
            }
            ++count;
        }
        void pop_back() {
            --count;
            if (count >= Held) {
                spill->pop_back();
            }
        }
        void clear() {
            count = 0;
            if (spill != nullptr) {
                spill->clear();
            }
        }
        template <typename Visit>
        void ForEach(Visit&& visit) const {
            const int inside = count < Held ? count : Held;
            for (int slot = 0; slot < inside; ++slot) {
                visit(held[slot]);
            }
            if (count > Held) {
                for (const int index : *spill) {
                    visit(index);
                }
            }
        }

    private:
        int count = 0;
        int held[Held] = {};
        std::unique_ptr<std::vector<int>> spill;
    };

    std::vector<Entry> entries;
    std::vector<Cell> cells;
    glm::vec2 origin{0.0f};
    int columns = 0;
    int rows = 0;
    float maxReach = 0.0f;
    int outsideCount = 0;
};
