#pragma once
// Something the canvas draws: an image, a text, a radial fill. A graphic builds
// its mesh in its rectangle's local space; the canvas' draw list places it,
// tints it, clips it and batches it with its neighbours by texture and
// material. Graphics are drawn in tree order (a later sibling on top) and are
// hit by the pointer in the reverse order, when they are raycast targets.
//
// Prefab fields of every graphic: "color" ([r, g, b, a] or "#RRGGBB[AA]"),
// "raycastTarget" (true: takes the pointer; false: the pointer passes through).

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

class GlyphAtlas;
class Texture2D;

// What a graphic samples: an RGBA image (a sprite atlas), the text engine's
// glyph atlas, or neither (plain white).
struct UiTexture {
    Texture2D* image = nullptr;
    GlyphAtlas* glyphs = nullptr;
    bool operator==(const UiTexture& other) const { return image == other.image && glyphs == other.glyphs; }
};

struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// Triangles in a graphic's local space.
class UiMesh {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Corners lower-left, upper-left, upper-right, lower-right.
    void AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d);
    // An axis-aligned rectangle with its texture area.
    void AddRect(const Rect& area, const Rect& uv, const glm::vec4& color);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    bool Empty() const { return indices.empty(); }

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// How the drawing samples a graphic's texture.
enum class UiMaterial {
    Sprite, // colour = texture x vertex colour
    Alpha,  // coverage in the texture's red channel (a glyph atlas): colour = vertex colour, alpha x coverage
};

class Graphic : public UIBehaviour {
public:
    void Deserialize(const nlohmann::json& data) override;

    glm::vec4 color{1.0f};
    bool raycastTarget = true;
    // Multiplied into the colour by a selectable's pressed and disabled looks,
    // apart from the colour so that colour tweens and those looks do not fight.
    glm::vec4 tint{1.0f};

    // Appends the mesh in local space with final colours (colour included,
    // tint and group alpha not). The default draws nothing.
    virtual void PopulateMesh(UiMesh& mesh) const;
    // The texture sampled; an empty one means plain white.
    virtual UiTexture MainTexture() const { return {}; }
    virtual UiMaterial Material() const { return UiMaterial::Sprite; }
    // Whether a point of the rectangle's local space hits this graphic.
    virtual bool HitTest(glm::vec2 localPoint) const;

    glm::vec4 colorWithTint() const { return color * tint; }
};
