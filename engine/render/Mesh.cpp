#include "engine/render/Mesh.h"

#include <array>
#include <utility>

#include "engine/Log.h"
#include "engine/render/JsonValues.h"

namespace {
constexpr std::array<std::pair<const char*, Mesh::Primitive>, 7> Names{{
    {"Box", Mesh::Primitive::Box},
    {"Cylinder", Mesh::Primitive::Cylinder},
    {"Cone", Mesh::Primitive::Cone},
    {"Sphere", Mesh::Primitive::Sphere},
    {"Capsule", Mesh::Primitive::Capsule},
    {"Strip", Mesh::Primitive::Strip},
    {"Quad", Mesh::Primitive::Quad},
}};
} // namespace

bool Mesh::ParsePrimitive(const std::string& text, Primitive& out) {
    for (const auto& [name, primitive] : Names) {
        if (text == name) {
            out = primitive;
            return true;
        }
    }
    return false;
}

const char* Mesh::PrimitiveName(Primitive primitive) {
    for (const auto& [name, value] : Names) {
        if (value == primitive) {
            return name;
        }
    }
    return "Box";
}

Mesh Mesh::FromJson(const nlohmann::json& data, const std::string& owner) {
    Mesh mesh;
    const std::string shape = JsonValues::Text(data, "mesh", "Box");
    if (!ParsePrimitive(shape, mesh.primitive)) {
        Log::Warning("unknown mesh shape " + shape + " on " + owner + ", drawn as a box");
    }
    mesh.size = JsonValues::Vec3(data, "size", mesh.size);
    return mesh;
}
