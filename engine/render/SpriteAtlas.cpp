/*
 * Loads an atlas list and its image and cuts named sprites from them. Load parses the JSON, finds
 * the image beside it, then checks each entry with ReadRect, Inside and ReadBorder before storing
 * it by name. A missing list, malformed JSON or a missing image ends the load with nothing,
 * whereas a faulty sprite is skipped and a faulty scale or border falls back to a default. The
 * sprites share the atlas's texture pointer.
 */
#include "engine/render/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/JsonValues.h"

namespace {

// Keeps the closing slash so that a file name can be appended: "Atlas/Name" gives "Atlas/", and
// "Name" gives an empty string.
std::string Folder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string LastSegment(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadRect(const nlohmann::json& entry, Rect& out) {
    if (!entry.contains("rect") || !entry["rect"].is_array() || entry["rect"].size() != 4) {
        return false;
    }
    // The types are checked first because get<float>() throws on a string, for one; out stays
    // untouched on failure.
    for (const auto& number : entry["rect"]) {
        if (!number.is_number()) {
            return false;
        }
    }
    const auto& rect = entry["rect"];
    out = Rect{rect[0].get<float>(), rect[1].get<float>(), rect[2].get<float>(), rect[3].get<float>()};
    return true;
}

// The border when it is four non-negative numbers whose opposite sides fit in the rect.
bool ReadBorder(const nlohmann::json& entry, const Rect& rect, glm::vec4& out) {
    const auto& border = entry["border"];
    if (!border.is_array() || border.size() != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!border[i].is_number() || border[i].get<float>() < 0.0f) {
            // out may be partly filled by now, so the caller has to reset it.
            return false;
        }
        out[i] = border[i].get<float>();
    }
    // x and z are left and right, y and w bottom and top. In a rect 20 pixels wide, 12 and 8 just
    // fit, while 12 and 9 do not.
    return out.x + out.z <= rect.width && out.y + out.w <= rect.height;
}

bool Inside(const Rect& rect, const Texture2D& texture) {
    // A rect that ends exactly on the image's edge still fits; one without width or height does
    // not.
    return rect.x >= 0.0f && rect.y >= 0.0f && rect.width > 0.0f && rect.height > 0.0f &&
           rect.x + rect.width <= static_cast<float>(texture.width()) &&
           rect.y + rect.height <= static_cast<float>(texture.height());
}

} // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& path) {
    const auto list = Resources::LoadText(path);
    if (!list) {
        return nullptr;
    }
    // The false turns exceptions off: a syntax error comes back as a discarded value, which the
    // next test catches.
    const nlohmann::json data = nlohmann::json::parse(list->text, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        Log::Error("malformed atlas " + path + ".json: not a JSON object");
        return nullptr;
    }

    // Without a "texture" key, "Atlas/Name" leads to the image "Atlas/Name"; a key is taken
    // relative to the list's folder.
    const std::string texturePath = Folder(path) + JsonValues::Text(data, "texture", LastSegment(path));
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name = LastSegment(path);
    atlas->atlasTexture = Resources::LoadTexture(texturePath);
    if (!atlas->atlasTexture) {
        Log::Error("the atlas image is missing: " + texturePath + ".png");
        return nullptr;
    }

    // Pixels per design unit, as the packer rasterised the art.
    float pixelsPerUnit = JsonValues::Float(data, "scale", 1.0f);
    // The negated test refuses NaN as well as zero and negative scales; the sprites are still
    // loaded, at scale 1.
    if (!(pixelsPerUnit > 0.0f)) {
        Log::Error("malformed atlas " + path + ".json: the scale must be above 0");
        pixelsPerUnit = 1.0f;
    }
    const auto entries = data.value("sprites", nlohmann::json::array());
    for (const auto& entry : entries) {
        Rect rect;
        const std::string spriteName = JsonValues::Text(entry, "name", "");
        if (spriteName.empty() || !ReadRect(entry, rect) || !Inside(rect, *atlas->atlasTexture)) {
            Log::Error("malformed atlas " + path + ".json: the sprite \"" + spriteName + "\" is skipped");
            continue;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = spriteName;
        sprite->texture = atlas->atlasTexture;
        sprite->rect = rect;
        sprite->pixelsPerUnit = pixelsPerUnit;
        const glm::vec4 pivot = JsonValues::Vec4(entry, "pivot", glm::vec4(0.5f, 0.5f, 0.0f, 0.0f));
        sprite->pivot = glm::vec2(pivot.x, pivot.y);
        if (entry.contains("border") && !ReadBorder(entry, rect, sprite->border)) {
            Log::Error("malformed atlas " + path + ".json: the border of \"" + spriteName + "\" is dropped");
            sprite->border = glm::vec4(0.0f);
        }
        // A repeated name replaces the earlier sprite.
        atlas->sprites[spriteName] = std::move(sprite);
    }
    return atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const {
    const auto found = sprites.find(spriteName);
    return found == sprites.end() ? nullptr : found->second;
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> names;
    // The map is ordered by key, so the names come out sorted.
    for (const auto& [spriteName, sprite] : sprites) {
        names.push_back(spriteName);
    }
    return names;
}
