#pragma once
// A sprite (or a plain colour) in a rectangle: stretched whole ("simple"),
// nine-sliced so its corners keep their size ("sliced", from the sprite's
// border), or partly filled ("filled": horizontal, vertical or radial over 360
// degrees, by a fill amount from a fill origin, clockwise or not).
//
// Prefab fields: "atlas" and "sprite" (the sprite "Mark_a" of the atlas
// "Game": "atlas": "Game", "sprite": "Mark_a"), "imageType" ("simple" | "sliced" |
// "filled"), "fillMethod" ("horizontal" | "vertical" | "radial360"),
// "fillOrigin" (horizontal: "left" | "right"; vertical: "bottom" | "top";
// radial: "bottom" | "right" | "top" | "left"; or its number), "fillAmount"
// (0..1), "fillClockwise", "fillCenter" (sliced: draw the middle),
// "preserveAspect", "pixelsPerUnitMultiplier" (sliced: a factor on the
// sprite's own pixels per design unit, which thins or thickens the border), plus the graphic's "color" and "raycastTarget".
// A sprite with a border fills horizontally and vertically nine-sliced, so a
// rounded bar keeps its rounded ends while it fills.
// A sprite that cannot be found gives one error line and draws nothing.

#include <functional>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/ui/Graphic.h"

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Fill origins by method.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public ComponentOf<Image, Graphic> {
public:
    static constexpr const char* Name = "Image";
    using SpriteResolver = std::function<std::shared_ptr<Sprite>(const std::string& atlas, const std::string& sprite)>;

    bool IsBehaviour() const override { return false; }
    void Deserialize(const nlohmann::json& data) override;

    // The sprite drawn; nothing draws the plain colour. A sprite named but not
    // found draws nothing at all.
    const std::shared_ptr<Sprite>& sprite() const;
    void SetSprite(std::shared_ptr<Sprite> value);
    // By names, through the resolver (the game's atlas manager).
    void SetSprite(const std::string& atlas, const std::string& spriteName);
    // The name of the sprite shown, "" for none.
    std::string spriteName() const;

    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1.0f;

    float fillAmount() const { return fill; }
    // Clamped to 0..1.
    void SetFillAmount(float value);

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    void PopulateMesh(UiMesh& mesh) const override;
    UiTexture MainTexture() const override;

    // How "atlas"/"sprite" names become sprites. The default loads
    // "Atlas/<atlas>" once per atlas and logs a missing atlas or sprite; the
    // game installs its atlas manager instead. nullptr restores the default.
    static void SetSpriteResolver(SpriteResolver resolver);
    static std::shared_ptr<Sprite> ResolveSprite(const std::string& atlas, const std::string& spriteName);

private:
    void ResolveNames() const;
    // The area drawn: the rectangle, shrunk to the sprite's aspect if asked.
    Rect DrawArea() const;
    Rect SpriteUv() const;
    // Nine-sliced over area; only the part inside keep is drawn (a filled bar).
    void AddSliced(UiMesh& mesh, const Rect& area, const glm::vec4& colour, const Rect* keep = nullptr) const;
    void AddFilled(UiMesh& mesh, const Rect& area, const glm::vec4& colour) const;

    mutable std::shared_ptr<Sprite> current;
    mutable bool namesPending = false;
    std::string atlasName;
    std::string namedSprite;
    float fill = 1.0f;
};
