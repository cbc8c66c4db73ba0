#pragma once
// The shape a renderer draws: one of the engine's primitives with its size in
// local units. Game models are built from these in the prefab files.
//
// Prefab keys: "mesh": "Box" | "Cylinder" | "Cone" | "Sphere" | "Capsule" |
// "Strip" | "Quad", "size": [x, y, z].

#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

struct Mesh {
    enum class Primitive { Box, Cylinder, Cone, Sphere, Capsule, Strip, Quad };

    Primitive primitive = Primitive::Box;
    glm::vec3 size{1.0f};

    // Reads "mesh" and "size"; an unknown shape name logs a warning and stays a box.
    static Mesh FromJson(const nlohmann::json& data, const std::string& owner);
    static bool ParsePrimitive(const std::string& text, Primitive& out);
    static const char* PrimitiveName(Primitive primitive);
};
