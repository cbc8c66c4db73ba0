#pragma once
// Reading vectors and colours from prefab JSON. A value of the wrong shape
// keeps the fallback, so a damaged prefab still builds.

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace JsonValues {

// [x, y, z] or [x, y, z, w]; missing trailing components keep the fallback's.
inline glm::vec4 Vec4(const nlohmann::json& data, const char* key, const glm::vec4& fallback) {
    if (!data.contains(key) || !data[key].is_array()) {
        return fallback;
    }
    const auto& value = data[key];
    glm::vec4 result = fallback;
    for (std::size_t i = 0; i < value.size() && i < 4; ++i) {
        if (!value[i].is_number()) {
            return fallback;
        }
        result[static_cast<int>(i)] = value[i].get<float>();
    }
    return result;
}

inline glm::vec3 Vec3(const nlohmann::json& data, const char* key, const glm::vec3& fallback) {
    return glm::vec3(Vec4(data, key, glm::vec4(fallback, 0.0f)));
}

inline float Float(const nlohmann::json& data, const char* key, float fallback) {
    return data.contains(key) && data[key].is_number() ? data[key].get<float>() : fallback;
}

inline bool Bool(const nlohmann::json& data, const char* key, bool fallback) {
    return data.contains(key) && data[key].is_boolean() ? data[key].get<bool>() : fallback;
}

inline std::string Text(const nlohmann::json& data, const char* key, const std::string& fallback) {
    return data.contains(key) && data[key].is_string() ? data[key].get<std::string>() : fallback;
}

} // namespace JsonValues
