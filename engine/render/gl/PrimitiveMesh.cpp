#include "engine/render/gl/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace {

// How finely round shapes are cut: around, and from pole to pole.
struct Tessellation {
    int segments;
    int rings;
};
constexpr Tessellation Fine{24, 12};
// For shapes a few pixels across, where the fine cut cannot be seen.
constexpr Tessellation Coarse{8, 6};

void AddQuad(MeshData& mesh, const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), {a, b, c, d});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The quad a, b, c, d must wind counter-clockwise around its normal.
void AddFace(MeshData& mesh, glm::vec3 normal, glm::vec3 u, glm::vec3 v) {
    const glm::vec3 centre = normal * 0.5f;
    AddQuad(mesh, {centre - u - v, normal, {0, 0}}, {centre + u - v, normal, {1, 0}},
            {centre + u + v, normal, {1, 1}}, {centre - u + v, normal, {0, 1}});
}

MeshData Box() {
    MeshData mesh;
    const float h = 0.5f;
    // For each face u x v points along the normal.
    AddFace(mesh, {1, 0, 0}, {0, h, 0}, {0, 0, h});
    AddFace(mesh, {-1, 0, 0}, {0, 0, h}, {0, h, 0});
    AddFace(mesh, {0, 1, 0}, {0, 0, h}, {h, 0, 0});
    AddFace(mesh, {0, -1, 0}, {h, 0, 0}, {0, 0, h});
    AddFace(mesh, {0, 0, 1}, {h, 0, 0}, {0, h, 0});
    AddFace(mesh, {0, 0, -1}, {0, h, 0}, {h, 0, 0});
    return mesh;
}

glm::vec3 Around(const Tessellation& t, int segment) {
    const float angle = glm::two_pi<float>() * static_cast<float>(segment) / t.segments;
    return {std::cos(angle), 0.0f, std::sin(angle)};
}

// A flat cap at height y facing up (+1) or down (-1).
void AddCap(const Tessellation& t, MeshData& mesh, float y, float radius, float facing) {
    const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
    const glm::vec3 normal(0, facing, 0);
    mesh.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
    for (int s = 0; s <= t.segments; ++s) {
        const glm::vec3 a = Around(t, s);
        mesh.vertices.push_back({a * radius + glm::vec3(0, y, 0), normal, {0.5f + a.x * 0.5f, 0.5f + a.z * 0.5f}});
    }
    for (int s = 0; s < t.segments; ++s) {
        const std::uint32_t i = centre + 1 + s;
        // Going round by growing angle turns clockwise seen from above (+y).
        if (facing > 0) {
            mesh.indices.insert(mesh.indices.end(), {centre, i + 1, i});
        } else {
            mesh.indices.insert(mesh.indices.end(), {centre, i, i + 1});
        }
    }
}

// Side wall from (bottomRadius, y0) to (topRadius, y1).
void AddSide(const Tessellation& t, MeshData& mesh, float bottomRadius, float topRadius, float y0, float y1) {
    const float slope = (bottomRadius - topRadius) / (y1 - y0);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int s = 0; s <= t.segments; ++s) {
        const glm::vec3 a = Around(t, s);
        const glm::vec3 normal = glm::normalize(glm::vec3(a.x, slope, a.z));
        const float u = static_cast<float>(s) / t.segments;
        mesh.vertices.push_back({a * bottomRadius + glm::vec3(0, y0, 0), normal, {u, 0}});
        mesh.vertices.push_back({a * topRadius + glm::vec3(0, y1, 0), normal, {u, 1}});
    }
    for (int s = 0; s < t.segments; ++s) {
        const std::uint32_t b0 = base + 2 * s;
        const std::uint32_t t0 = b0 + 1;
        const std::uint32_t b1 = b0 + 2;
        const std::uint32_t t1 = b0 + 3;
        mesh.indices.insert(mesh.indices.end(), {b0, t0, t1, b0, t1, b1});
    }
}

MeshData Cylinder(const Tessellation& t) {
    MeshData mesh;
    AddSide(t, mesh, 0.5f, 0.5f, -0.5f, 0.5f);
    AddCap(t, mesh, 0.5f, 0.5f, 1.0f);
    AddCap(t, mesh, -0.5f, 0.5f, -1.0f);
    return mesh;
}

MeshData Cone(const Tessellation& t) {
    MeshData mesh;
    AddSide(t, mesh, 0.5f, 0.0f, -0.5f, 0.5f);
    AddCap(t, mesh, -0.5f, 0.5f, -1.0f);
    return mesh;
}

// A sphere of the radius, its equator stretched apart by `stretch` (0 for a
// sphere, the straight middle part for a capsule).
MeshData RoundBody(const Tessellation& t, float radius, float stretch) {
    MeshData mesh;
    const int rows = t.rings + (stretch > 0.0f ? 1 : 0);
    for (int r = 0; r <= rows; ++r) {
        // Rows run from the bottom pole to the top one; a capsule repeats the equator.
        const int ring = stretch > 0.0f && r > t.rings / 2 ? r - 1 : r;
        const float polar = glm::pi<float>() * static_cast<float>(ring) / t.rings;
        const float y = -std::cos(polar);
        const float ringRadius = std::sin(polar);
        const float shift = stretch > 0.0f ? (r > t.rings / 2 ? 0.5f : -0.5f) * stretch : 0.0f;
        for (int s = 0; s <= t.segments; ++s) {
            const glm::vec3 a = Around(t, s);
            const glm::vec3 normal(a.x * ringRadius, y, a.z * ringRadius);
            mesh.vertices.push_back({normal * radius + glm::vec3(0, shift, 0), normal,
                                     {static_cast<float>(s) / t.segments, static_cast<float>(r) / rows}});
        }
    }
    const int stride = t.segments + 1;
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s < t.segments; ++s) {
            const auto b0 = static_cast<std::uint32_t>(r * stride + s);
            const std::uint32_t b1 = b0 + 1;
            const std::uint32_t t0 = b0 + stride;
            const std::uint32_t t1 = t0 + 1;
            mesh.indices.insert(mesh.indices.end(), {b0, t0, t1, b0, t1, b1});
        }
    }
    return mesh;
}

MeshData Capsule(const Tessellation& t, const glm::vec3& size) {
    // Round in x and z by the larger width; the ends take the radius from the height.
    const float width = std::max(size.x, size.z);
    const float radius = std::min(width, size.y) * 0.5f;
    MeshData mesh = RoundBody(t, radius, std::max(0.0f, size.y - 2.0f * radius));
    for (MeshVertex& vertex : mesh.vertices) {
        if (width > 0.0f) {
            vertex.position.x *= size.x / width;
            vertex.position.z *= size.z / width;
        }
    }
    return mesh;
}

MeshData Strip() {
    MeshData mesh;
    const glm::vec3 up(0, 1, 0);
    AddQuad(mesh, {{-0.5f, 0, 0}, up, {0, 0}}, {{-0.5f, 0, 1}, up, {0, 1}}, {{0.5f, 0, 1}, up, {1, 1}},
            {{0.5f, 0, 0}, up, {1, 0}});
    return mesh;
}

// Faces -z, towards a camera that looks along +z.
MeshData Quad() {
    MeshData mesh;
    const glm::vec3 n(0, 0, -1);
    AddQuad(mesh, {{-0.5f, -0.5f, 0}, n, {0, 0}}, {{-0.5f, 0.5f, 0}, n, {0, 1}}, {{0.5f, 0.5f, 0}, n, {1, 1}},
            {{0.5f, -0.5f, 0}, n, {1, 0}});
    return mesh;
}

} // namespace

MeshData PrimitiveMesh::Build(Mesh::Primitive primitive, const glm::vec3& size, bool coarse) {
    const Tessellation& t = coarse ? Coarse : Fine;
    switch (primitive) {
    case Mesh::Primitive::Box: return Box();
    case Mesh::Primitive::Cylinder: return Cylinder(t);
    case Mesh::Primitive::Cone: return Cone(t);
    case Mesh::Primitive::Sphere: return RoundBody(t, 0.5f, 0.0f);
    case Mesh::Primitive::Capsule: return Capsule(t, size);
    case Mesh::Primitive::Strip: return Strip();
    case Mesh::Primitive::Quad: return Quad();
    }
    return Box();
}
