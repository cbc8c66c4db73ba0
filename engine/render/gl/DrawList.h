#pragma once
// What one camera sees in one frame, gathered from the world on the CPU and
// ordered for drawing: opaque meshes batched by shape (all units of one kind
// become one instanced draw), transparent meshes far to near, ribbons (trails
// and lines) as coloured triangles and particles as camera-facing sprites.
// Meshes wholly outside the camera's view are left out: they would draw no
// pixel. Kept apart from GL so tests can check what would be drawn without a GPU.

#include <array>
#include <map>
#include <tuple>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"

class Camera;
class GameObject;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;
class TrailRenderer;
class World;

// Per-instance values, in the order the mesh shader reads them.
struct MeshInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 tiling{1.0f, 1.0f, 0.0f, 0.0f}; // "_MainTex_ST"
    // x: colour index (-1: the material's colour, as for unlit or "_TeamTint" 0
    // materials), y: lit, z: textured, w: the surface's kind (Surface).
    glm::vec4 params{-1.0f, 1.0f, 0.0f, 0.0f};
};

struct MeshKey {
    Mesh::Primitive primitive = Mesh::Primitive::Box;
    glm::vec3 size{1.0f}; // only shapes built at their real size keep it
    bool mirrored = false; // a negative scale turns the winding round
    bool coarse = false;   // a round shape small on screen, cut into fewer pieces

    bool operator<(const MeshKey& other) const {
        return std::tie(primitive, size.x, size.y, size.z, mirrored, coarse) <
               std::tie(other.primitive, other.size.x, other.size.y, other.size.z, other.mirrored, other.coarse);
    }
};

struct MeshBatch {
    MeshKey key;
    std::vector<MeshInstance> instances;
};

struct TransparentMesh {
    MeshKey key;
    MeshInstance instance;
    float depth = 0.0f;
};

struct RibbonVertex {
    glm::vec3 position;
    glm::vec4 color;
};

struct ParticleInstance {
    glm::vec4 positionSize; // xyz world position, w size
    glm::vec4 color;
};

class DrawList {
public:
    // What a mesh's surface shows besides its colour (MeshInstance::params.w).
    // The emblems and the unit mark are drawn only in the colour-blind mode.
    enum Surface {
        Plain = 0,
        AreaRim = 1,      // a flat see-through disc: its edge drawn stronger
        EmblemFaces = 2,  // the team's emblem on each face ("_Emblem" 1: flags, box roofs)
        EmblemAbove = 3,  // the emblem cast from above on the faces that look up ("_Emblem" 2: pointed roofs)
        UnitMark = 4,     // a round plate with the emblem facing the camera, over a unit
        EmblemTop = 5,    // the emblem on the top cap only ("_Emblem" 3: flat round roofs)
    };
    // The plate over a renderer with "_Mark" 1: its height above it and its size, in world units.
    static constexpr float MarkHeight = 1.45f;
    static constexpr float MarkSize = 1.25f;

    // Team colours by "_Index" (blue, green, grey, red, yellow) of the palette in use.
    static glm::vec4 TeamColor(int index);

    // Round shapes smaller than this many pixels across are drawn coarse.
    static constexpr float CoarseBelowPixels = 18.0f;

    // pixelScale: drawn pixels per screen pixel (the render scale).
    void Collect(const World& world, const Camera& camera, float pixelScale = 1.0f);

    // Batches in a stable order; empty batches stay for reuse and have no instances.
    const std::map<MeshKey, MeshBatch>& Opaque() const { return opaque; }
    const std::vector<TransparentMesh>& Transparent() const { return transparent; }
    // Triangles, three vertices each.
    const std::vector<RibbonVertex>& Ribbons() const { return ribbons; }
    const std::vector<ParticleInstance>& Particles() const { return particles; }
    int OpaqueInstanceCount() const;
    // Nothing at all to draw (an overlay camera that sees no mesh, say).
    bool Empty() const;
    // Meshes of the last collection left out as wholly outside the view.
    int CulledCount() const { return culled; }

private:
    // A shape's box in its own axes: the centre and the half sizes.
    struct ShapeBounds {
        glm::vec3 centre{0.0f};
        glm::vec3 half{0.0f};
    };
    // Whether any of the shape under the model can fall inside the view.
    bool InView(const MeshKey& key, const glm::mat4& model);
    void Clear();
    void Visit(const GameObject& object, const Camera& camera);
    void AddMesh(const Renderer& renderer, const Mesh& mesh, const glm::mat4& shape, const Camera& camera);
    void AddMark(const Renderer& renderer, float index, const Camera& camera);
    void AddTrail(const TrailRenderer& trail, const Camera& camera);
    void AddLine(const LineRenderer& line, const Camera& camera);
    void AddRibbon(const std::vector<glm::vec3>& points, float headWidth, float tailWidth, const glm::vec4& color,
                   bool fadeTail, const Camera& camera);
    void AddParticles(const ParticleSystem& system);
    static glm::mat4 StripShape(const SkinnedMeshRenderer& renderer);

    std::map<MeshKey, MeshBatch> opaque;
    std::vector<TransparentMesh> transparent;
    std::vector<RibbonVertex> ribbons;
    std::vector<ParticleInstance> particles;
    std::vector<glm::vec3> scratchPoints;
    float pixelsPerUnit = 0.0f; // of the orthographic camera being collected; 0 for perspective
    // The six sides of the camera's view (inside where a·p + w >= 0), normalised.
    std::array<glm::vec4, 6> viewPlanes{};
    std::map<MeshKey, ShapeBounds> shapeBounds;
    int culled = 0;
    std::vector<RibbonVertex> scratchEdge;
};
