/*
 * Translates primitive shapes to and from their prefab names through one table, and reads a mesh
 * description from JSON.
 */
#include "engine/render/Mesh.h"

#include "engine/EnumNames.h"
#include "engine/Log.h"
#include "engine/render/JsonValues.h"

namespace {
// A new Primitive needs a row here and a larger count in the type.
constexpr EnumNames<Mesh::Primitive, 7> Names{{
    {"Box", Mesh::Primitive::Box},
    {"Cylinder", Mesh::Primitive::Cylinder},
    {"Cone", Mesh::Primitive::Cone},
    {"Sphere", Mesh::Primitive::Sphere},
    {"Capsule", Mesh::Primitive::Capsule},
    {"Strip", Mesh::Primitive::Strip},
    {"Quad", Mesh::Primitive::Quad},
}};
} // namespace

bool Mesh::ParsePrimitive(const std::string& text, Primitive& out) { return ValueOf(Names, text, out); }

const char* Mesh::PrimitiveName(Primitive primitive) { return NameOf(Names, primitive, "Box"); }

Mesh Mesh::FromJson(const nlohmann::json& data, const std::string& owner) {
    Mesh mesh;
    // A missing or non-text "mesh" reads as "Box" and so passes without the warning below.
    const std::string shape = JsonValues::Text(data, "mesh", "Box");
    if (!ParsePrimitive(shape, mesh.primitive)) {
        Log::Warning("unknown mesh shape " + shape + " on " + owner + ", drawn as a box");
    }
    mesh.size = JsonValues::Vec3(data, "size", mesh.size);
    return mesh;
}
