#pragma once
// Per-renderer material values that override the shared material without
// copying it: the colour index "_Index", the tiling "_MainTex_ST", "_Color" and
// "_EmisColor". A renderer keeps its own copy of the block it is given.

#include <map>
#include <string>

#include <glm/vec4.hpp>

class MaterialPropertyBlock {
public:
    void SetFloat(const std::string& name, float value);
    // Integers are stored as floats, as shaders read them.
    void SetInt(const std::string& name, int value) { SetFloat(name, static_cast<float>(value)); }
    void SetVector(const std::string& name, const glm::vec4& value);
    void SetColor(const std::string& name, const glm::vec4& value) { SetVector(name, value); }

    // 0 (or the zero vector) for a value that was never set.
    float GetFloat(const std::string& name) const;
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    glm::vec4 GetVector(const std::string& name) const;
    glm::vec4 GetColor(const std::string& name) const { return GetVector(name); }

    bool HasFloat(const std::string& name) const { return floats.count(name) != 0; }
    bool HasVector(const std::string& name) const { return vectors.count(name) != 0; }
    bool isEmpty() const { return floats.empty() && vectors.empty(); }
    void Clear();

    const std::map<std::string, float>& Floats() const { return floats; }
    const std::map<std::string, glm::vec4>& Vectors() const { return vectors; }

private:
    std::map<std::string, float> floats;
    std::map<std::string, glm::vec4> vectors;
};
