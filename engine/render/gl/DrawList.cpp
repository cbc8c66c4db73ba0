/*
 * Walks the world's active objects and turns their renderers into lists to draw for one camera.
 * Collect empties the lists, derives the pixel scale and the view planes, then Visit descends the
 * tree and passes components to AddMesh, AddTrail, AddLine or AddParticles. Opaque meshes are
 * gathered into batches by MeshKey, see-through ones are sorted from far to near, and ribbons
 * become plain triangles. InView reads the planes Collect has set, so they must be ready before a
 * mesh is added.
 */
#include "engine/render/gl/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TeamPalette.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/PrimitiveMesh.h"

namespace {

bool SeenBy(const GameObject& object, const Camera& camera) {
    // Each layer is one bit of the mask: layer 3 is seen when the bit of value 8 is set.
    return (camera.cullingMask & (1u << static_cast<unsigned>(object.layer()))) != 0;
}

glm::vec4 ColorOf(const Renderer& renderer) {
    const MaterialPropertyBlock& block = renderer.PropertyBlock();
    // The renderer's own block wins over the shared material, so one object can be coloured
    // without a material copy.
    if (block.HasVector("_Color")) {
        return block.GetVector("_Color");
    }
    return renderer.sharedMaterial()->color;
}

bool FindFloat(const Renderer& renderer, const char* name, float& value) {
    const MaterialPropertyBlock& block = renderer.PropertyBlock();
    if (block.HasFloat(name)) {
        value = block.GetFloat(name);
        return true;
    }
    if (renderer.sharedMaterial()->HasProperty(name)) {
        value = renderer.sharedMaterial()->GetFloat(name);
        return true;
    }
    // value is left as it was, so callers put their default in it beforehand.
    return false;
}

bool FindVector(const Renderer& renderer, const char* name, glm::vec4& value) {
    const MaterialPropertyBlock& block = renderer.PropertyBlock();
    if (block.HasVector(name)) {
        value = block.GetVector(name);
        return true;
    }
    if (renderer.sharedMaterial()->HasProperty(name)) {
        value = renderer.sharedMaterial()->GetVector(name);
        return true;
    }
    return false;
}

} // namespace

glm::vec4 DrawList::TeamColor(int index) { return TeamPalette::Colour(index); }

void DrawList::Clear() {
    // Only the instances go; the keys and the vectors' capacity stay for the next collection, so a
    // batch in the map may be empty.
    for (auto& [key, batch] : opaque) {
        batch.instances.clear();
    }
    transparent.clear();
    ribbons.clear();
    particles.clear();
}

int DrawList::OpaqueInstanceCount() const {
    int count = 0;
    for (const auto& [key, batch] : opaque) {
        count += static_cast<int>(batch.instances.size());
    }
    return count;
}

bool DrawList::Empty() const {
    // Instances are counted rather than batches, because emptied batches remain in the map.
    return OpaqueInstanceCount() == 0 && transparent.empty() && ribbons.empty() && particles.empty();
}

void DrawList::Collect(const World& world, const Camera& camera, float pixelScale) {
    Clear();
    culled = 0;
    // Drawn pixels per world unit: a view 1080 pixels high with orthographicSize 5 shows 10 units,
    // so 108 at a pixelScale of 1. Without a usable orthographic size it is 0, and AddMesh then
    // leaves coarse at its default.
    pixelsPerUnit = camera.orthographic && camera.orthographicSize > 0.0f
                        ? pixelScale * static_cast<float>(camera.pixelHeight()) / (2.0f * camera.orthographicSize)
                        : 0.0f;
    // A point is drawn where -w <= x, y, z <= w in clip space: each side is
    // the last row of the view's matrix plus or minus one of the others.
    const glm::mat4 rows = glm::transpose(camera.ProjectionMatrix() * camera.ViewMatrix());
    for (int axis = 0; axis < 3; ++axis) {
        // glm indexes matrices by column, so after the transpose above rows[i] is a row of the
        // combined matrix.
        viewPlanes[static_cast<size_t>(2 * axis)] = rows[3] + rows[axis];
        viewPlanes[static_cast<size_t>(2 * axis + 1)] = rows[3] - rows[axis];
    }
    for (glm::vec4& plane : viewPlanes) {
        const float length = glm::length(glm::vec3(plane));
        // Unit normals make a plane's value a distance in world units. A degenerate plane becomes
        // (0, 0, 0, 1), which rejects nothing, as its value is 1 everywhere.
        plane = length > 0.0f && std::isfinite(length) ? plane / length : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    for (const GameObject* root : world.Roots()) {
        if (root != nullptr && !root->IsTemplate() && root->activeSelf()) {
            Visit(*root, camera);
        }
    }
    // Equal depths keep the order they were met in, whatever was left out.
    std::stable_sort(transparent.begin(), transparent.end(),
              [](const TransparentMesh& a, const TransparentMesh& b) { return a.depth > b.depth; });
}

void DrawList::Visit(const GameObject& object, const Camera& camera) {
    if (object.IsDestroyed()) {
        return;
    }
    // The mask hides this object's own components only; its children are visited below whatever
    // its layer.
    if (SeenBy(object, camera)) {
        for (const auto& component : object.Components()) {
            if (component->destroyed || !component->enabled()) {
                continue;
            }
            Component* raw = component.get();
            // Most components draw nothing: one test puts them aside.
            if (auto* drawn = dynamic_cast<Renderer*>(raw)) {
                if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(drawn)) {
                    const glm::mat4 shape = skinned->mesh.primitive == Mesh::Primitive::Strip && !skinned->bones.empty()
                                                ? StripShape(*skinned)
                                                : glm::mat4(1.0f);
                    AddMesh(*skinned, skinned->mesh, shape, camera);
                } else if (auto* mesh = dynamic_cast<MeshRenderer*>(drawn)) {
                    AddMesh(*mesh, mesh->mesh, glm::mat4(1.0f), camera);
                } else if (auto* trail = dynamic_cast<TrailRenderer*>(drawn)) {
                    AddTrail(*trail, camera);
                } else if (auto* line = dynamic_cast<LineRenderer*>(drawn)) {
                    AddLine(*line, camera);
                }
            } else if (auto* system = dynamic_cast<ParticleSystem*>(raw)) {
                AddParticles(*system);
            }
        }
    }
    for (const Transform* child : object.transform()->children()) {
        const GameObject* childObject = child->gameObject();
        // An inactive child ends the descent, so its whole subtree stays undrawn.
        if (childObject != nullptr && childObject->activeSelf()) {
            Visit(*childObject, camera);
        }
    }
}

// A strip bent by its first bone: the far edge follows the bone, so the road
// reaches from its object to its target.
glm::mat4 DrawList::StripShape(const SkinnedMeshRenderer& renderer) {
    // Only the first path is followed. front() needs a list that is not empty, which Visit checks
    // before the call.
    const Transform* bone = renderer.transform()->Find(renderer.bones.front());
    if (bone == nullptr) {
        return glm::mat4(1.0f);
    }
    const glm::vec3 reach = renderer.transform()->InverseTransformPoint(bone->position());
    glm::mat4 shape(1.0f);
    // Column 2 is where the z axis lands, so a point at z = size.z ends up at reach. With size.z =
    // 2 and reach (0, 0, 6) the column is (0, 0, 3), and 2 * 3 = 6. The lower bound prevents a
    // division by zero.
    shape[2] = glm::vec4(reach / std::max(renderer.mesh.size.z, 1e-6f), 0.0f);
    return shape;
}

void DrawList::AddMesh(const Renderer& renderer, const Mesh& mesh, const glm::mat4& shape, const Camera& camera) {
    const std::string& shader = renderer.sharedMaterial()->shader;
    const bool unlit = shader == "Game/Unlit";

    MeshInstance instance;
    const bool scaled = PrimitiveMesh::ScalesBySize(mesh.primitive);
    // Applied from right to left: the size, then the bend, then the object's place in the world.
    // Shapes that do not scale by size have it built into their vertices instead.
    instance.model = renderer.transform()->localToWorldMatrix() * shape *
                     (scaled ? glm::scale(glm::mat4(1.0f), mesh.size) : glm::mat4(1.0f));
    instance.color = ColorOf(renderer);
    // Index -1 tells the shader to keep the material's colour, so tinted and
    // untinted parts of one shape still share an instanced batch.
    float index = -1.0f;
    // FindFloat comes last, so index stays -1 for unlit or untinted materials, which also turns
    // off the emblem and the mark below.
    if (!unlit && renderer.sharedMaterial()->TeamTinted() && FindFloat(renderer, "_Index", index)) {
        instance.params.x = index;
    }
    instance.params.y = unlit ? 0.0f : 1.0f;
    if (TeamPalette::IsColourBlind() && index >= 0.0f) {
        float emblem = 0.0f;
        if (FindFloat(renderer, "_Emblem", emblem)) {
            const int kind = static_cast<int>(std::lround(emblem));
            // A value of 1.9 rounds to 2 and gives EmblemAbove; numbers outside 1 to 3 give Plain.
            instance.params.w = kind == 1 ? EmblemFaces : kind == 2 ? EmblemAbove : kind == 3 ? EmblemTop : Plain;
        }
        float mark = 0.0f;
        if (FindFloat(renderer, "_Mark", mark) && mark > 0.5f) {
            // The mark is added before the mesh itself is tested against the view, so it can still
            // appear when its unit's mesh is culled.
            AddMark(renderer, index, camera);
        }
    }
    if (FindVector(renderer, "_MainTex_ST", instance.tiling)) {
        instance.params.z = 1.0f;
    }

    MeshKey key;
    key.primitive = mesh.primitive;
    // A scaled shape has its size in the model already; a common key size of 1 lets instances of
    // different sizes share a batch.
    key.size = scaled ? glm::vec3(1.0f) : mesh.size;
    // A negative determinant means the model mirrors the shape, which reverses the winding of its
    // triangles, so such instances get a batch of their own.
    key.mirrored = glm::determinant(glm::mat3(instance.model)) < 0.0f;
    if (pixelsPerUnit > 0.0f && PrimitiveMesh::IsRound(mesh.primitive)) {
        // The widest axis of the shape in the world, in drawn pixels.
        const glm::mat3 linear(instance.model);
        const float reach = std::max(glm::length(linear[0]), std::max(glm::length(linear[1]), glm::length(linear[2])));
        const float across = reach * (scaled ? 1.0f : std::max(mesh.size.x, std::max(mesh.size.y, mesh.size.z)));
        // At 108 pixels per unit, a round shape 0.1 units across covers 10.8 pixels, and that
        // number is held against the limit.
        key.coarse = across * pixelsPerUnit < CoarseBelowPixels;
    }
    // The key must be complete by now, since InView builds and caches the shape's bounds from it.
    if (!InView(key, instance.model)) {
        ++culled;
        return;
    }

    // See-through meshes depend on drawing order, so they leave the batches for the list that
    // Collect sorts.
    if (instance.color.a < 0.999f) {
        // A flat see-through disc is an area marker: its edge is drawn stronger.
        const bool disc = mesh.primitive == Mesh::Primitive::Cylinder &&
                          mesh.size.y < 0.1f * std::min(mesh.size.x, mesh.size.z);
        // This replaces an emblem chosen above: here w holds only AreaRim or Plain.
        instance.params.w = disc ? AreaRim : Plain;
        const glm::vec3 centre(instance.model[3]);
        // Depth is measured along the camera's forward axis: a centre 3 units to the side and 4
        // ahead has depth 4, not 5.
        const float depth = glm::dot(centre - camera.transform()->position(), camera.transform()->forward());
        transparent.push_back({key, instance, depth});
        return;
    }
    MeshBatch& batch = opaque[key];
    // The lookup above creates a batch for a new key, which must then be told its own key.
    batch.key = key;
    batch.instances.push_back(instance);
}

bool DrawList::InView(const MeshKey& key, const glm::mat4& model) {
    MeshKey shape = key;
    // Mirroring lies in the model, not in the shape, so both forms share one cached box.
    shape.mirrored = false;
    auto found = shapeBounds.find(shape);
    // A shape is built here once, just to measure it; later calls with the same key find its box.
    // A mesh without vertices keeps the default bounds.
    if (found == shapeBounds.end()) {
        const MeshData data = PrimitiveMesh::Build(shape.primitive, shape.size, shape.coarse);
        ShapeBounds bounds;
        if (!data.vertices.empty()) {
            glm::vec3 low = data.vertices.front().position;
            glm::vec3 high = low;
            for (const MeshVertex& vertex : data.vertices) {
                low = glm::min(low, vertex.position);
                high = glm::max(high, vertex.position);
            }
            bounds.centre = (low + high) * 0.5f;
            bounds.half = (high - low) * 0.5f;
        }
        found = shapeBounds.emplace(shape, bounds).first;
    }
    // The world box round the shape's own box under the model (exact for any
    // affine model), a little larger so rounding never leaves out an edge.
    const glm::mat3 linear(model);
    const glm::vec3 centre = linear * found->second.centre + glm::vec3(model[3]);
    glm::vec3 half(0.0f);
    for (int column = 0; column < 3; ++column) {
        // Absolute values add up the reach of all three axes: a half size of (1, 1, 0) turned 45
        // degrees about z reaches 0.707 + 0.707 = 1.414 along x.
        half += glm::abs(linear[column]) * found->second.half[column];
    }
    // One NaN or infinity spoils the whole sum, so a single test covers all six numbers. A box
    // that cannot be judged is drawn rather than left out.
    if (!std::isfinite(centre.x + centre.y + centre.z + half.x + half.y + half.z)) {
        return true;
    }
    half += glm::vec3(1e-3f) + glm::abs(centre) * 1e-5f;
    for (const glm::vec4& plane : viewPlanes) {
        const glm::vec3 normal(plane);
        // The right side is the box's reach along the normal, so only a box wholly behind a plane
        // is dropped. With the centre 3 units behind, a reach of 2 leaves it out (-3 < -2), while
        // a reach of 4 keeps it.
        if (glm::dot(normal, centre) + plane.w < -glm::dot(glm::abs(normal), half)) {
            return false;
        }
    }
    return true;
}

// A flat plate turned to the camera, over the renderer: it stays round and
// upright however the unit turns.
void DrawList::AddMark(const Renderer& renderer, float index, const Camera& camera) {
    const Transform* eye = camera.transform();
    const glm::vec3 centre = renderer.transform()->position() + glm::vec3(0.0f, MarkHeight, 0.0f);
    MeshInstance mark;
    mark.model = glm::mat4(glm::vec4(eye->right() * MarkSize, 0.0f), glm::vec4(eye->up() * MarkSize, 0.0f),
                           glm::vec4(eye->forward() * MarkSize, 0.0f), glm::vec4(centre, 1.0f));
    // The zero in y is the value AddMesh gives unlit meshes, and w tells a mark from the other
    // kinds of instance.
    mark.params = glm::vec4(index, 0.0f, 0.0f, static_cast<float>(UnitMark));
    MeshKey key;
    key.primitive = Mesh::Primitive::Quad;
    key.mirrored = glm::determinant(glm::mat3(mark.model)) < 0.0f;
    if (!InView(key, mark.model)) {
        ++culled;
        return;
    }
    MeshBatch& batch = opaque[key];
    batch.key = key;
    batch.instances.push_back(mark);
}

void DrawList::AddTrail(const TrailRenderer& trail, const Camera& camera) {
    scratchPoints.clear();
    for (int i = 0; i < trail.positionCount(); ++i) {
        scratchPoints.push_back(trail.GetPosition(i));
    }
    const glm::vec3 head = trail.transform()->position();
    // The object's present position joins the ribbon to it between recordings. Closer than 1e-4 it
    // would only add a segment with almost no length.
    if (!scratchPoints.empty() && glm::distance(scratchPoints.back(), head) > 1e-4f) {
        scratchPoints.push_back(head);
    }
    glm::vec4 color(1.0f);
    if (!FindVector(trail, "_EmisColor", color)) {
        color = ColorOf(trail);
    }
    // A trail's start width belongs to the object's end, which is the newest point and so the
    // ribbon's head.
    AddRibbon(scratchPoints, trail.startWidth, trail.endWidth, color, true, camera);
}

void DrawList::AddLine(const LineRenderer& line, const Camera& camera) {
    scratchPoints.clear();
    for (int i = 0; i < line.positionCount(); ++i) {
        const glm::vec3 p = line.GetPosition(i);
        // AddRibbon works in world space, so local points are converted first.
        scratchPoints.push_back(line.useWorldSpace ? p : line.transform()->TransformPoint(p));
    }
    // A line's first point takes its start width; the ribbon's head is its last point.
    AddRibbon(scratchPoints, line.endWidth, line.startWidth, ColorOf(line), false, camera);
}

// Points run from the tail (oldest) to the head; the ribbon turns its face to the camera.
void DrawList::AddRibbon(const std::vector<glm::vec3>& points, float headWidth, float tailWidth,
                         const glm::vec4& color, bool fadeTail, const Camera& camera) {
    const int count = static_cast<int>(points.size());
    // A single point has no direction, and t below would divide by zero.
    if (count < 2) {
        return;
    }
    const glm::vec3 view = camera.transform()->forward();
    glm::vec3 lastSide = camera.transform()->right();
    // A buffer separate from scratchPoints is needed, because points refers to that one during
    // this call.
    std::vector<RibbonVertex>& edge = scratchEdge;
    edge.clear();
    for (int i = 0; i < count; ++i) {
        // The direction spans both neighbours, which smooths the bends; at the ends the index is
        // clamped to a single segment. Of 4 points, i = 2 uses points 3 and 1, and i = 0 uses
        // points 1 and 0.
        const glm::vec3 along = points[std::min(i + 1, count - 1)] - points[std::max(i - 1, 0)];
        glm::vec3 side = glm::cross(along, view);
        // Where the path runs straight along the view the cross product vanishes and cannot be
        // normalised. The previous side is kept, or the camera's right at the start.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : lastSide;
        lastSide = side;
        const float t = static_cast<float>(i) / (count - 1); // 0 at the tail, 1 at the head
        // From a tail width of 0 to a head width of 0.4, the middle point (t = 0.5) reaches 0.1 to
        // either side.
        const float half = (tailWidth + (headWidth - tailWidth) * t) * 0.5f;
        glm::vec4 c = color;
        if (fadeTail) {
            c.a *= t;
        }
        edge.push_back({points[i] - side * half, c});
        edge.push_back({points[i] + side * half, c});
    }
    // Point i owns edge vertices 2i and 2i + 1. Each gap between points becomes two triangles
    // sharing the diagonal a to d, so 3 points give 2 * 6 = 12 vertices.
    for (int i = 0; i + 1 < count; ++i) {
        const RibbonVertex& a = edge[2 * i];
        const RibbonVertex& b = edge[2 * i + 1];
        const RibbonVertex& c = edge[2 * i + 2];
        const RibbonVertex& d = edge[2 * i + 3];
        ribbons.insert(ribbons.end(), {a, b, d, a, d, c});
    }
}

void DrawList::AddParticles(const ParticleSystem& system) {
    for (const ParticleSystem::Particle& particle : system.Particles()) {
        if (particle.remainingLifetime <= 0.0f) {
            continue;
        }
        glm::vec4 color = particle.color;
        if (particle.startLifetime > 0.0f) {
            // Alpha falls in line with the life left: 0.5 of 2 seconds leaves a quarter of it. A
            // start lifetime of 0 skips the division and keeps the colour.
            color.a *= std::clamp(particle.remainingLifetime / particle.startLifetime, 0.0f, 1.0f);
        }
        particles.push_back({glm::vec4(particle.position, particle.size), color});
    }
}
