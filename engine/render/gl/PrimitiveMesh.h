#pragma once
// Vertex data of the engine's primitive shapes, built on the CPU so the window
// renderer can upload it and tests can check it without a GPU.
//
// Every shape but the capsule is built at unit size and scaled by the model
// matrix: box, sphere and quad span -0.5..0.5; cylinder and cone stand from
// y -0.5 to 0.5 (the cone's tip on top); the strip lies flat on y = 0 from z 0
// to 1, so a road stretches it by moving its far edge. A capsule keeps round
// ends only at its real size, so it is built at that size.
//
// Faces wind counter-clockwise seen from outside, in the numbers of the world's
// coordinates; the camera's mirrored view turns that clockwise on the screen.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

class PrimitiveMesh {
public:
    // coarse: round shapes cut into fewer pieces, for when they are small on screen.
    static MeshData Build(Mesh::Primitive primitive, const glm::vec3& size = glm::vec3(1.0f), bool coarse = false);
    // Whether the shape has a coarse cut (the round ones).
    static bool IsRound(Mesh::Primitive primitive) {
        return primitive == Mesh::Primitive::Sphere || primitive == Mesh::Primitive::Cylinder ||
               primitive == Mesh::Primitive::Cone || primitive == Mesh::Primitive::Capsule;
    }
    // True when the shape is built at unit size and the size goes into the model matrix.
    static bool ScalesBySize(Mesh::Primitive primitive) { return primitive != Mesh::Primitive::Capsule; }
};
