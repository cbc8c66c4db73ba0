#pragma once
// Reading widget settings from prefab JSON: colours as [r, g, b, a] in 0..1 or
// as "#RRGGBB" / "#RRGGBBAA" text, 2- and 4-vectors, and names of enumerations.
// A value of the wrong shape keeps the fallback, so a damaged prefab still builds.

#include <initializer_list>
#include <string>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace UiJson {

glm::vec4 Color(const nlohmann::json& data, const char* key, const glm::vec4& fallback);
glm::vec2 Vec2(const nlohmann::json& data, const char* key, const glm::vec2& fallback);
glm::vec4 Vec4(const nlohmann::json& data, const char* key, const glm::vec4& fallback);
float Float(const nlohmann::json& data, const char* key, float fallback);
int Int(const nlohmann::json& data, const char* key, int fallback);
bool Bool(const nlohmann::json& data, const char* key, bool fallback);
std::string Text(const nlohmann::json& data, const char* key, const std::string& fallback);
// A colour from "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseHex(const std::string& text, glm::vec4& out);

// One of the names (case as written), or the fallback with an error line naming
// the widget type and the key.
template <class E>
E Enum(const nlohmann::json& data, const char* key, E fallback, std::initializer_list<std::pair<const char*, E>> names,
       const char* typeName);

void ReportBadName(const char* typeName, const char* key, const std::string& value);

template <class E>
E Enum(const nlohmann::json& data, const char* key, E fallback, std::initializer_list<std::pair<const char*, E>> names,
       const char* typeName) {
    if (!data.contains(key)) {
        return fallback;
    }
    const std::string value = data[key].is_string() ? data[key].get<std::string>() : data[key].dump();
    for (const auto& [name, entry] : names) {
        if (value == name) {
            return entry;
        }
    }
    ReportBadName(typeName, key, value);
    return fallback;
}

} // namespace UiJson
