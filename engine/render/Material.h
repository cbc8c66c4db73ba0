#pragma once
// A shader by name with its colour and named values. Renderers share a
// material until one asks for its own copy (Renderer::material()).
//
// Prefab form: { "shader": "Game/Unit", "color": [r,g,b,a],
//                "floats": { "_Index": 0 }, "vectors": { "_EmisColor": [0,0,1,1] } }
//
// "_TeamTint" (float, default 1): the battle code hands every renderer of a
// tower or unit the team's "_Index", so a material with "_TeamTint" 0 (stone,
// wood, doors, skin) opts out and keeps its own "_Color" while still lit.

#include <map>
#include <memory>
#include <string>

#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"

class Texture2D;

class Material : public Object {
public:
    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    static std::shared_ptr<Material> FromJson(const nlohmann::json& data);

    std::string name;
    std::string shader = "Standard";
    glm::vec4 color{1.0f};

    void SetFloat(const std::string& key, float value) { floats[key] = value; }
    float GetFloat(const std::string& key) const;
    void SetVector(const std::string& key, const glm::vec4& value) { vectors[key] = value; }
    glm::vec4 GetVector(const std::string& key) const;
    // "_Color" is the main colour itself; other names are plain vector values.
    void SetColor(const std::string& key, const glm::vec4& value);
    glm::vec4 GetColor(const std::string& key) const;
    // Textures by name ("_MainTex"); nothing for a name without one.
    void SetTexture(const std::string& key, std::shared_ptr<Texture2D> value) { textures[key] = std::move(value); }
    std::shared_ptr<Texture2D> GetTexture(const std::string& key) const;
    bool HasProperty(const std::string& key) const;
    // False when "_TeamTint" is below one half; a material without it is tinted.
    bool TeamTinted() const;

private:
    std::map<std::string, float> floats;
    std::map<std::string, glm::vec4> vectors;
    std::map<std::string, std::shared_ptr<Texture2D>> textures;
};
