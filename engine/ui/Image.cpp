/*
 * Turns a sprite, or a plain coloured rectangle, into a mesh that is stretched, cut into nine
 * pieces or partly filled. Sprite names read from prefab data stay pending until sprite() is first
 * called on an object that is not a template; the lookup then goes through the installed resolver
 * or, without one, an atlas cache shared by all images. The texture, its coordinates, the draw
 * area and the mesh all start from sprite(), so any of them can trigger that lookup. A filled
 * image whose sprite has borders is drawn by the nine-piece code, clipped to the filled part.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/StaticReset.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UiJson.h"

namespace {

// Empty until a resolver is installed, and empty again after a static reset; ResolveSprite takes
// that as the sign to use the atlas cache.
Image::SpriteResolver& InstalledResolver() {
    static Image::SpriteResolver resolver;
    return resolver;
}

// The default resolver's atlases; a missing one is remembered as nothing.
std::map<std::string, std::shared_ptr<SpriteAtlas>>& LoadedAtlases() {
    static std::map<std::string, std::shared_ptr<SpriteAtlas>> atlases;
    // The static's initialiser runs once, so the reset is registered a single time however often
    // this is called. The reset also forgets atlases remembered as missing, so they are tried
    // again afterwards.
    static const bool registered = [] {
        StaticReset::Register([] {
            LoadedAtlases().clear();
            InstalledResolver() = nullptr;
        });
        return true;
    }();
    (void)registered;
    return atlases;
}

std::shared_ptr<Sprite> LoadFromAtlas(const std::string& atlas, const std::string& spriteName) {
    auto& atlases = LoadedAtlases();
    auto found = atlases.find(atlas);
    if (found == atlases.end()) {
        // The cache key is the bare atlas name and the folder is added only for loading: "Cards"
        // is loaded from "Atlas/Cards".
        found = atlases.emplace(atlas, SpriteAtlas::Load("Atlas/" + atlas)).first;
    }
    // Told once each, as the game's own atlas manager does; repeats are counted.
    if (!found->second) {
        if (Resources::TellFault("sprite atlas " + atlas)) {
            Log::Error("the atlas is not exist " + atlas);
        }
        return nullptr;
    }
    auto sprite = found->second->GetSprite(spriteName);
    // The order of the test matters: TellFault is reached only for a missing sprite, so a sprite
    // that was found is never counted as a fault.
    if (!sprite && Resources::TellFault("sprite " + atlas + "/" + spriteName)) {
        Log::Error("the sprite is not in the atlas " + atlas + ": " + spriteName);
    }
    return sprite;
}

// Gives the origin as an index whose meaning depends on the method: 0 left and 1 right, 0 bottom
// and 1 top, or for radial 0 bottom, 1 right, 2 top, 3 left. Numbers are clamped to the method's
// range, so 3 on a horizontal fill becomes 1; an unknown name gives 0.
int OriginFor(const nlohmann::json& data, FillMethod method, int fallback) {
    if (!data.contains("fillOrigin")) {
        return fallback;
    }
    const auto& value = data["fillOrigin"];
    if (value.is_number_integer()) {
        return std::clamp(value.get<int>(), 0, method == FillMethod::Radial360 ? 3 : 1);
    }
    const std::string name = value.is_string() ? value.get<std::string>() : "";
    if (method == FillMethod::Horizontal) {
        return name == "right" ? 1 : 0;
    }
    if (method == FillMethod::Vertical) {
        return name == "top" ? 1 : 0;
    }
    if (name == "right") {
        return 1;
    }
    if (name == "top") {
        return 2;
    }
    return name == "left" ? 3 : 0;
}

// The point where a ray from the rectangle's centre at the angle leaves it.
glm::vec2 EdgePoint(const Rect& area, float radians) {
    // The half sizes divided by the direction's parts give the distance to the side edges and to
    // the top or bottom edge; the nearer one is where the ray leaves. In a 200 by 100 area at 45
    // degrees these are about 141 and 71, so the point is the centre plus (50, 50). The huge value
    // stands for an edge that a parallel ray never meets.
    const glm::vec2 half = area.size() * 0.5f;
    const glm::vec2 direction(std::cos(radians), std::sin(radians));
    const float tx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e30f;
    const float ty = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e30f;
    return area.center() + direction * std::min(tx, ty);
}

} // namespace

void Image::SetSpriteResolver(SpriteResolver resolver) {
    // Called only for its side effect: it registers the reset, so the resolver is dropped by it
    // even if no sprite was ever looked up.
    LoadedAtlases();
    InstalledResolver() = std::move(resolver);
}

std::shared_ptr<Sprite> Image::ResolveSprite(const std::string& atlas, const std::string& spriteName) {
    LoadedAtlases();
    // An installed resolver has the last word: when it returns nothing, the atlases are not tried.
    if (const SpriteResolver& resolver = InstalledResolver()) {
        return resolver(atlas, spriteName);
    }
    return LoadFromAtlas(atlas, spriteName);
}

void Image::Deserialize(const nlohmann::json& data) {
    Graphic::Deserialize(data);
    type = UiJson::Enum(data, "imageType", type,
                        {{"simple", ImageType::Simple}, {"sliced", ImageType::Sliced}, {"filled", ImageType::Filled}},
                        Name);
    fillMethod = UiJson::Enum(data, "fillMethod", fillMethod,
                              {{"horizontal", FillMethod::Horizontal},
                               {"vertical", FillMethod::Vertical},
                               {"radial360", FillMethod::Radial360}},
                              Name);
    // Needs fillMethod to be read already, since the same origin name or number means different
    // things for each method.
    fillOrigin = OriginFor(data, fillMethod, fillOrigin);
    SetFillAmount(UiJson::Float(data, "fillAmount", fill));
    fillClockwise = UiJson::Bool(data, "fillClockwise", fillClockwise);
    fillCenter = UiJson::Bool(data, "fillCenter", fillCenter);
    preserveAspect = UiJson::Bool(data, "preserveAspect", preserveAspect);
    // The floor keeps the multiplier positive, because sprite and border sizes are divided by it.
    pixelsPerUnitMultiplier = std::max(UiJson::Float(data, "pixelsPerUnitMultiplier", pixelsPerUnitMultiplier), 0.01f);
    // Without a sprite name the present sprite stays and an "atlas" entry is ignored. With one,
    // the old sprite is dropped at once and the lookup waits for sprite().
    const std::string named = UiJson::Text(data, "sprite", "");
    if (!named.empty()) {
        atlasName = UiJson::Text(data, "atlas", atlasName);
        namedSprite = named;
        namesPending = true;
        current.reset();
    }
}

void Image::ResolveNames() const {
    if (!namesPending) {
        return;
    }
    // Cleared before the lookup and whatever its result, so a name that is not found is not
    // searched for again at every draw.
    namesPending = false;
    current = ResolveSprite(atlasName, namedSprite);
}

// Returns a reference to the member itself, so a later SetSprite changes what a held reference
// shows. A template with pending names gives nothing.
const std::shared_ptr<Sprite>& Image::sprite() const {
    // Templates keep their names; each copy looks its sprite up when first drawn.
    if (namesPending && !gameObject()->IsTemplate()) {
        ResolveNames();
    }
    return current;
}

void Image::SetSprite(std::shared_ptr<Sprite> value) {
    current = std::move(value);
    // Without this, a name still waiting from prefab data would replace the given sprite at the
    // next sprite() call. Setting nothing also clears the name, which makes the image a plain
    // coloured rectangle.
    namesPending = false;
    namedSprite = current ? current->name : "";
    atlasName.clear();
}

// Looks the sprite up at once, on templates too. If that fails the name is kept, and PopulateMesh
// then draws nothing.
void Image::SetSprite(const std::string& atlas, const std::string& spriteName) {
    atlasName = atlas;
    namedSprite = spriteName;
    namesPending = false;
    current = ResolveSprite(atlas, spriteName);
}

std::string Image::spriteName() const { return namedSprite; }

// Infinity and NaN become 0, since std::clamp would let a NaN through into the mesh; 1.7 becomes
// 1.
void Image::SetFillAmount(float value) { fill = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    const auto& shown = sprite();
    auto* rect = rectTransform();
    if (!shown || rect == nullptr) {
        return;
    }
    // With both anchors at the same point the parent's size no longer counts and the size delta is
    // the size itself. A 120 by 80 sprite at 2 pixels per unit and multiplier 1 becomes 60 by 40.
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta(shown->rect.size() / (shown->pixelsPerUnit * pixelsPerUnitMultiplier));
}

UiTexture Image::MainTexture() const {
    const auto& shown = sprite();
    return UiTexture{shown ? shown->texture.get() : nullptr, nullptr};
}

Rect Image::SpriteUv() const {
    const auto& shown = sprite();
    // Without a usable texture the whole unit square is returned, which also avoids dividing by a
    // zero size.
    if (!shown || !shown->texture || shown->texture->width() <= 0 || shown->texture->height() <= 0) {
        return Rect{0.0f, 0.0f, 1.0f, 1.0f};
    }
    const float w = static_cast<float>(shown->texture->width());
    const float h = static_cast<float>(shown->texture->height());
    // Pixels become fractions of the texture: a sprite at x 64, 32 wide, in a texture 256 wide
    // starts at 0.25 and spans 0.125.
    return Rect{shown->rect.x / w, shown->rect.y / h, shown->rect.width / w, shown->rect.height / h};
}

Rect Image::DrawArea() const {
    const RectTransform* rect = rectTransform();
    if (rect == nullptr) {
        return Rect{};
    }
    Rect area = rect->rect();
    const auto& shown = sprite();
    // Sliced images keep the full rectangle, as their borders already hold their shape. The height
    // checks protect the two divisions below.
    if (!preserveAspect || type == ImageType::Sliced || !shown || shown->rect.height <= 0.0f || area.height <= 0.0f) {
        return area;
    }
    const float spriteAspect = shown->rect.width / shown->rect.height;
    const float areaAspect = area.width / area.height;
    const glm::vec2 pivot = rect->pivot();
    // The sprite is fitted inside the area and the pivot shares out the spare room. A 2:1 sprite
    // in a 100 by 100 area becomes 50 high and, with a pivot of 0.5, moves up by 25.
    if (spriteAspect > areaAspect) {
        const float height = area.width / spriteAspect;
        area.y += (area.height - height) * pivot.y;
        area.height = height;
    } else {
        const float width = area.height * spriteAspect;
        area.x += (area.width - width) * pivot.x;
        area.width = width;
    }
    return area;
}

void Image::PopulateMesh(UiMesh& mesh) const {
    // An image that never had a name skips this block and is drawn as a plain rectangle in its
    // colour.
    if (namesPending || (!namedSprite.empty() && !current)) {
        // Named but not (yet) found: nothing, rather than a white box.
        if (!sprite()) {
            return;
        }
    }
    const Rect area = DrawArea();
    // Also a precondition of AddFilled, which divides by the width and height of the area.
    if (area.width <= 0.0f || area.height <= 0.0f) {
        return;
    }
    const glm::vec4 colour = color;
    const auto& shown = sprite();
    // A sliced image whose sprite is absent or has no border falls through to the plain rectangle.
    if (type == ImageType::Sliced && shown && shown->HasBorder()) {
        AddSliced(mesh, area, colour);
    } else if (type == ImageType::Filled) {
        AddFilled(mesh, area, colour);
    } else {
        mesh.AddRect(area, SpriteUv(), colour);
    }
}

// Lays a grid of three by three pieces over the area, with border pieces at a fixed size and the
// middle ones stretched. The caller must make sure that there is a sprite. A given keep rectangle,
// in the same local space, clips the finished layout without changing it.
void Image::AddSliced(UiMesh& mesh, const Rect& area, const glm::vec4& colour, const Rect* keep) const {
    const auto& shown = sprite();
    const Rect uv = SpriteUv();
    const glm::vec4 border = shown->border; // left, bottom, right, top in pixels
    glm::vec4 size = border / (shown->pixelsPerUnit * pixelsPerUnitMultiplier);
    // Too small for its corners: they shrink together, keeping their proportions.
    const float horizontal = size.x + size.z;
    const float vertical = size.y + size.w;
    // Borders of 30 and 10 in an area 20 wide are halved to 15 and 5, leaving no middle column.
    // Both use the sum taken beforehand, so they shrink by the same factor.
    if (horizontal > area.width && horizontal > 0.0f) {
        size.x *= area.width / horizontal;
        size.z *= area.width / horizontal;
    }
    if (vertical > area.height && vertical > 0.0f) {
        size.y *= area.height / vertical;
        size.w *= area.height / vertical;
    }
    // Texture coordinates per sprite pixel. The texture cuts use the unshrunk borders, so a
    // squeezed corner still shows its whole picture.
    const float texW = uv.width / shown->rect.width;
    const float texH = uv.height / shown->rect.height;
    const std::array<float, 4> xs = {area.x, area.x + size.x, area.x + area.width - size.z, area.x + area.width};
    const std::array<float, 4> ys = {area.y, area.y + size.y, area.y + area.height - size.w, area.y + area.height};
    const std::array<float, 4> us = {uv.x, uv.x + border.x * texW, uv.x + uv.width - border.z * texW, uv.x + uv.width};
    const std::array<float, 4> vs = {uv.y, uv.y + border.y * texH, uv.y + uv.height - border.w * texH,
                                     uv.y + uv.height};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !fillCenter) {
                continue;
            }
            // Drops the rows and columns of missing borders or a squeezed-out middle, and keeps
            // zero out of the divisions by the piece's size below.
            if (xs[column + 1] - xs[column] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) {
                continue;
            }
            Rect piece{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            Rect pieceUv{us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]};
            if (keep != nullptr) {
                // Cut the piece to the kept part, its texture area in proportion.
                const float x0 = std::max(piece.x, keep->x);
                const float y0 = std::max(piece.y, keep->y);
                const float x1 = std::min(piece.x + piece.width, keep->x + keep->width);
                const float y1 = std::min(piece.y + piece.height, keep->y + keep->height);
                if (x1 <= x0 || y1 <= y0) {
                    continue;
                }
                // A piece 20 wide that spans 0.1 of the texture has 0.005 per unit; cut to its
                // left 5 units it keeps 0.025, so the picture is cropped and not squashed.
                const float du = pieceUv.width / piece.width;
                const float dv = pieceUv.height / piece.height;
                pieceUv = Rect{pieceUv.x + (x0 - piece.x) * du, pieceUv.y + (y0 - piece.y) * dv, (x1 - x0) * du,
                               (y1 - y0) * dv};
                piece = Rect{x0, y0, x1 - x0, y1 - y0};
            }
            mesh.AddRect(piece, pieceUv, colour);
        }
    }
}

void Image::AddFilled(UiMesh& mesh, const Rect& area, const glm::vec4& colour) const {
    if (fill <= 0.0f) {
        return;
    }
    const Rect uv = SpriteUv();
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect part = area;
        Rect partUv = uv;
        const bool horizontal = fillMethod == FillMethod::Horizontal;
        const bool fromFar = fillOrigin == 1; // right or top
        if (horizontal) {
            // Area and texture shrink by the same fraction, so the fill uncovers the picture. A
            // fill of 0.25 on an area 200 wide at x 0 gives a strip 50 wide, which starts at 150
            // when filled from the right.
            part.width = area.width * fill;
            partUv.width = uv.width * fill;
            if (fromFar) {
                part.x = area.x + area.width - part.width;
                partUv.x = uv.x + uv.width - partUv.width;
            }
        } else {
            part.height = area.height * fill;
            partUv.height = uv.height * fill;
            if (fromFar) {
                part.y = area.y + area.height - part.height;
                partUv.y = uv.y + uv.height - partUv.height;
            }
        }
        // The slices are laid out for the full area and then clipped, so the borders stay in place
        // and keep their size as the fill changes.
        if (const auto& shown = sprite(); shown && shown->HasBorder()) {
            AddSliced(mesh, area, colour, &part);
        } else {
            mesh.AddRect(part, partUv, colour);
        }
        return;
    }

    // Radial: a fan from the centre over the swept part of the rectangle, with
    // a vertex at every corner the sweep passes.
    const float degrees[4] = {-90.0f, 0.0f, 90.0f, 180.0f}; // bottom, right, top, left
    const float start = glm::radians(degrees[std::clamp(fillOrigin, 0, 3)]);
    // Angles grow anticlockwise, so a clockwise fill runs through them backwards. The stops below
    // are distances along the sweep and stay positive either way.
    const float direction = fillClockwise ? -1.0f : 1.0f;
    const float sweep = fill * glm::two_pi<float>();
    auto toUv = [&](glm::vec2 point) {
        return glm::vec2(uv.x + (point.x - area.x) / area.width * uv.width,
                         uv.y + (point.y - area.y) / area.height * uv.height);
    };
    auto vertex = [&](glm::vec2 point) { return UiVertex{point, toUv(point), colour}; };

    // Room for the start, up to four corners and the end of the sweep.
    float stops[6];
    int count = 0;
    stops[count++] = 0.0f;
    const glm::vec2 half = area.size() * 0.5f;
    const float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x),
                                   std::atan2(-half.y, -half.x), std::atan2(-half.y, half.x)};
    for (float corner : cornerAngles) {
        // The way from the start to the corner in the direction of the sweep, wrapped into one
        // turn. On a square filled clockwise from the top, the upper right corner is at 45 degrees
        // and the upper left at 315, so a quarter fill passes only the first. A corner exactly at
        // the start or end is left out, as those stops already cover it.
        float along = std::fmod(direction * (corner - start), glm::two_pi<float>());
        if (along < 0.0f) {
            along += glm::two_pi<float>();
        }
        if (along > 0.0f && along < sweep) {
            stops[count++] = along;
        }
    }
    // At most four corners: sorted in place.
    for (int i = 2; i < count; ++i) {
        // Stopping at index 1 leaves the start in its place. The end is added after sorting,
        // because it lies beyond every corner kept.
        for (int j = i; j > 1 && stops[j - 1] > stops[j]; --j) {
            std::swap(stops[j - 1], stops[j]);
        }
    }
    stops[count++] = sweep;

    const UiVertex centre = vertex(area.center());
    // One triangle joins the centre to each pair of neighbouring stops. The corner stops keep the
    // outline on the rectangle; without them a triangle would cut straight across the corner. The
    // quarter fill above has stops at 0, 45 and 90 degrees and so gives two triangles.
    for (int i = 0; i + 1 < count; ++i) {
        const glm::vec2 from = EdgePoint(area, start + direction * stops[i]);
        const glm::vec2 to = EdgePoint(area, start + direction * stops[i + 1]);
        mesh.AddTriangle(centre, vertex(from), vertex(to));
    }
}
