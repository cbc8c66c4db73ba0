/*
 * Builds materials from prefab JSON and answers lookups by property name. Floats, vectors and
 * textures sit in separate maps, while "_Color" has its own field that the colour accessors and
 * HasProperty treat specially. Getters return zero or null for a missing name and add nothing to
 * the maps, so asking for a value does not change what HasProperty reports.
 */
#include "engine/render/Material.h"

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/render/JsonValues.h"

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& data) {
    auto material = std::make_shared<Material>();
    // Data that is not an object still gives a usable default material, never null.
    if (!data.is_object()) {
        return material;
    }
    material->name = JsonValues::Text(data, "name", material->name);
    material->shader = JsonValues::Text(data, "shader", material->shader);
    material->color = JsonValues::Vec4(data, "color", material->color);
    if (data.contains("floats") && data["floats"].is_object()) {
        for (const auto& [key, value] : data["floats"].items()) {
            if (value.is_number()) {
                material->floats[key] = value.get<float>();
            } else {
                // Dropping it keeps the default; say so, since "_TeamTint": "0" would otherwise tint silently.
                Log::Warning("material '" + material->name + "': float '" + key + "' is not a number, ignored");
            }
        }
    }
    if (data.contains("vectors") && data["vectors"].is_object()) {
        for (const auto& [key, value] : data["vectors"].items()) {
            // Missing components become 0, so [1, 0.5] is stored as (1, 0.5, 0, 0). A value of the
            // wrong shape is stored as the zero vector, and HasProperty then reports the key as
            // present.
            material->vectors[key] = JsonValues::Vec4(data["vectors"], key.c_str(), glm::vec4(0.0f));
        }
    }
    return material;
}

float Material::GetFloat(const std::string& key) const {
    const auto it = floats.find(key);
    return it != floats.end() ? it->second : 0.0f;
}

glm::vec4 Material::GetVector(const std::string& key) const {
    const auto it = vectors.find(key);
    return it != vectors.end() ? it->second : glm::vec4(0.0f);
}

void Material::SetColor(const std::string& key, const glm::vec4& value) {
    if (key == "_Color") {
        color = value;
        return;
    }
    vectors[key] = value;
}

glm::vec4 Material::GetColor(const std::string& key) const { return key == "_Color" ? color : GetVector(key); }

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& key) const {
    const auto it = textures.find(key);
    return it != textures.end() ? it->second : nullptr;
}

bool Material::HasProperty(const std::string& key) const {
    return key == "_Color" || floats.count(key) != 0 || vectors.count(key) != 0 || textures.count(key) != 0;
}

bool Material::TeamTinted() const {
    // Searches the map directly because GetFloat returns 0 for a missing key, which would read as
    // opting out.
    const auto it = floats.find("_TeamTint");
    return it == floats.end() || it->second >= 0.5f;
}
