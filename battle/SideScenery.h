#pragma once
// The ground beyond the board. A board's scenery is as wide as a phone shows
// it; a wider window (a desktop in landscape), or a view widened to keep the
// board clear of a screen's plates, sees past its edges. This fills them:
// copies of the board's scenery, mirrored so their edges meet, laid side by
// side and row by row out to the edges of the game camera's view, in calmer colours so the
// eye stays on the board. The copies are only looked at: they hold no collider,
// and nothing of the battle (towers, roads, obstacles) is copied.
//
// It sits on its own object under the level and watches, once a frame, the
// board's scenery (the first child of the level's scene container) and the
// camera's reach; it builds again when either changes, and holds nothing when
// the view ends inside the board's ground.

#include <map>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <glm/ext/vector_int2.hpp>

#include "engine/Component.h"

class GameObject;
class Material;

class SideScenery : public ComponentOf<SideScenery> {
public:
    static constexpr const char* Name = "SideScenery";
    // The child of a board's scenery whose box sets the width of one copy.
    static constexpr const char* GroundName = "Ground";
    // At most this many copies on each side (a window many times wider than tall).
    static constexpr int MaxCopiesPerSide = 8;

    void LateUpdate() override;

    // Builds again now if the board or the view changed (the frame loop does it
    // before every picture).
    void Refresh();
    // How many copies reach out on each side of the board now: left and right,
    // towards the bottom of the screen (front) and the top (back).
    int LeftCopies() const { return left; }
    int RightCopies() const { return right; }
    int FrontCopies() const { return front; }
    int BackCopies() const { return back; }

    // The calmer colour of the backdrop for a colour of the board.
    static glm::vec4 Calm(const glm::vec4& colour);

private:
    void Clear();
    // A copy whose ground lies step grounds away (x, z) from the board's.
    GameObject* Copy(GameObject& scenery, glm::ivec2 step, glm::vec2 centre, glm::vec2 half);
    std::shared_ptr<Material> CalmMaterial(const std::shared_ptr<Material>& original);

    int sourceId = 0;
    int left = 0;
    int right = 0;
    int front = 0;
    int back = 0;
    std::map<const Material*, std::shared_ptr<Material>> calmed;
};
