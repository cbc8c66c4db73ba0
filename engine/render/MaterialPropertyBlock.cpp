/*
 * Stores override values by name in one map for floats and one for vectors. A missing name reads
 * as zero, just like a stored zero; HasFloat and HasVector tell the two apart.
 */
#include "engine/render/MaterialPropertyBlock.h"

void MaterialPropertyBlock::SetFloat(const std::string& name, float value) { floats[name] = value; }

void MaterialPropertyBlock::SetVector(const std::string& name, const glm::vec4& value) { vectors[name] = value; }

float MaterialPropertyBlock::GetFloat(const std::string& name) const {
    const auto it = floats.find(name);
    return it != floats.end() ? it->second : 0.0f;
}

glm::vec4 MaterialPropertyBlock::GetVector(const std::string& name) const {
    const auto it = vectors.find(name);
    return it != vectors.end() ? it->second : glm::vec4(0.0f);
}

void MaterialPropertyBlock::Clear() {
    floats.clear();
    vectors.clear();
}
