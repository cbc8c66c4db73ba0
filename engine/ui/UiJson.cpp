/*
 * Turns single members of a JSON object into colours, vectors, numbers, flags and text, and hands
 * back the caller's fallback when the member is missing or has the wrong type. The getters share
 * one pattern: look the key up, check its type, then convert. Colours and vectors in array form go
 * through Numbers, and hex text through ParseHex.
 */
#include "engine/ui/UiJson.h"

#include "engine/HexDigit.h"
#include "engine/Log.h"

namespace UiJson {

namespace {

// Accepts from minimum to N elements and writes them as it goes, so a bad element late in the
// array leaves out partly overwritten; callers then return their fallback, not the array. Slots
// past the array's end keep what the caller put there.
template <int N>
bool Numbers(const nlohmann::json& value, float (&out)[N], std::size_t minimum) {
    if (!value.is_array() || value.size() < minimum || value.size() > N) {
        return false;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) {
            return false;
        }
        out[i] = value[i].get<float>();
    }
    return true;
}

} // namespace

bool ParseHex(const std::string& text, glm::vec4& out) {
    // Seven or nine characters leave whole digit pairs after the '#', so text[i + 1] below stays
    // in range.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    // Six digits fill three channels; alpha then stays 1.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        // "80" gives 8 * 16 + 0 = 128, about 0.502.
        channels[channel] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

glm::vec4 Color(const nlohmann::json& data, const char* key, const glm::vec4& fallback) {
    if (!data.contains(key)) {
        return fallback;
    }
    // The const operator[] requires an existing key, hence the contains check first.
    const auto& value = data[key];
    glm::vec4 result = fallback;
    if (value.is_string()) {
        if (!ParseHex(value.get<std::string>(), result)) {
            Log::Error(std::string("a colour is not #RRGGBB or #RRGGBBAA: ") + key);
            return fallback;
        }
        return result;
    }
    // Alpha starts at 1, not at the fallback's: [1, 0, 0] is opaque even when the fallback is half
    // transparent.
    float channels[4] = {fallback.r, fallback.g, fallback.b, 1.0f};
    if (!Numbers(value, channels, 3)) {
        return fallback;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

glm::vec2 Vec2(const nlohmann::json& data, const char* key, const glm::vec2& fallback) {
    float values[2] = {fallback.x, fallback.y};
    if (!data.contains(key) || !Numbers(data[key], values, 2)) {
        return fallback;
    }
    return {values[0], values[1]};
}

glm::vec4 Vec4(const nlohmann::json& data, const char* key, const glm::vec4& fallback) {
    float values[4] = {fallback.x, fallback.y, fallback.z, fallback.w};
    if (!data.contains(key) || !Numbers(data[key], values, 4)) {
        return fallback;
    }
    return {values[0], values[1], values[2], values[3]};
}

float Float(const nlohmann::json& data, const char* key, float fallback) {
    return data.contains(key) && data[key].is_number() ? data[key].get<float>() : fallback;
}

int Int(const nlohmann::json& data, const char* key, int fallback) {
    // A number written as 3.0 is stored as a float, so it yields the fallback.
    return data.contains(key) && data[key].is_number_integer() ? data[key].get<int>() : fallback;
}

bool Bool(const nlohmann::json& data, const char* key, bool fallback) {
    return data.contains(key) && data[key].is_boolean() ? data[key].get<bool>() : fallback;
}

std::string Text(const nlohmann::json& data, const char* key, const std::string& fallback) {
    return data.contains(key) && data[key].is_string() ? data[key].get<std::string>() : fallback;
}

void ReportBadName(const char* typeName, const char* key, const std::string& value) {
    Log::Error(std::string(typeName) + ": \"" + key + "\" has no setting named " + value);
}

} // namespace UiJson
