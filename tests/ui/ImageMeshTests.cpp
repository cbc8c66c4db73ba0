// The geometry of images: nine-slice corners that keep their size, fills that
// cover the right share of the rectangle, preserved aspect, radial fills, and
// sprite borders read from an atlas.

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/platform/Paths.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RadialFill.h"
#include "engine/ui/RayBurst.h"
#include "engine/ui/BuiltinSprites.h"
#include "ui/UiScene.h"

namespace {

float Area(const UiMesh& mesh) {
    float total = 0.0f;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec2 a = mesh.vertices[mesh.indices[i]].position;
        const glm::vec2 b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::vec2 c = mesh.vertices[mesh.indices[i + 2]].position;
        total += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return total;
}

// The area of the mesh inside a rectangle, by sampling a grid of points.
float Coverage(const UiMesh& mesh, const ::Rect& area, int steps = 64) {
    auto inside = [](glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        const float d1 = (p.x - b.x) * (a.y - b.y) - (a.x - b.x) * (p.y - b.y);
        const float d2 = (p.x - c.x) * (b.y - c.y) - (b.x - c.x) * (p.y - c.y);
        const float d3 = (p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        return !(negative && positive);
    };
    int hits = 0;
    for (int y = 0; y < steps; ++y) {
        for (int x = 0; x < steps; ++x) {
            const glm::vec2 p(area.x + (x + 0.5f) * area.width / steps, area.y + (y + 0.5f) * area.height / steps);
            for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                if (inside(p, mesh.vertices[mesh.indices[i]].position, mesh.vertices[mesh.indices[i + 1]].position,
                           mesh.vertices[mesh.indices[i + 2]].position)) {
                    ++hits;
                    break;
                }
            }
        }
    }
    return static_cast<float>(hits) / static_cast<float>(steps * steps);
}

class ImageMeshTest : public UiScene {
protected:
    Image* MakeImage(glm::vec2 size, ImageType type, const std::shared_ptr<Sprite>& sprite) {
        auto* image = Widget("Image", {0.0f, 0.0f}, size)->AddComponent<Image>();
        image->SetSprite(sprite);
        image->type = type;
        return image;
    }
    UiMesh MeshOf(const Graphic& graphic) {
        UiMesh mesh;
        graphic.PopulateMesh(mesh);
        return mesh;
    }
    BuiltinSprites art = BuiltinSprites::Make();
};

} // namespace

TEST_F(ImageMeshTest, NineSliceCornersKeepTheirSize) {
    art.card->border = {24.0f, 10.0f, 16.0f, 20.0f}; // left, bottom, right, top
    Image* image = MakeImage({300.0f, 100.0f}, ImageType::Sliced, art.card);
    const UiMesh mesh = MeshOf(*image);
    ASSERT_EQ(mesh.vertices.size(), 9u * 4u);
    // The lower-left corner piece: 24 x 10 at the rectangle's corner, and the
    // sprite's own corner of its texture.
    const UiVertex& lowLeft = mesh.vertices[0];
    const UiVertex& lowLeftTop = mesh.vertices[2];
    EXPECT_EQ(lowLeft.position, glm::vec2(-150.0f, -50.0f));
    EXPECT_EQ(lowLeftTop.position, glm::vec2(-126.0f, -40.0f));
    EXPECT_EQ(lowLeft.uv, glm::vec2(0.0f, 0.0f));
    EXPECT_NEAR(lowLeftTop.uv.x, 24.0f / 192.0f, 1e-6f);
    EXPECT_NEAR(lowLeftTop.uv.y, 10.0f / 64.0f, 1e-6f);
    // The upper-right piece ends at the rectangle's corner, 16 x 20.
    const UiVertex& topRightStart = mesh.vertices[8 * 4];
    const UiVertex& topRightEnd = mesh.vertices[8 * 4 + 2];
    EXPECT_EQ(topRightStart.position, glm::vec2(134.0f, 30.0f));
    EXPECT_EQ(topRightEnd.position, glm::vec2(150.0f, 50.0f));
    EXPECT_NEAR(topRightEnd.uv.x, 64.0f / 192.0f, 1e-6f);
    EXPECT_NEAR(Area(mesh), 300.0f * 100.0f, 0.01f);

    image->fillCenter = false;
    EXPECT_NEAR(Area(MeshOf(*image)), 300.0f * 100.0f - (300.0f - 40.0f) * (100.0f - 30.0f), 0.01f);
}

TEST_F(ImageMeshTest, ArtRasterisedLargerKeepsItsBorderInDesignUnits) {
    art.card->border = glm::vec4(24.0f);
    art.card->pixelsPerUnit = 2.0f;
    Image* image = MakeImage({300.0f, 100.0f}, ImageType::Sliced, art.card);
    EXPECT_EQ(MeshOf(*image).vertices[2].position, glm::vec2(-138.0f, -38.0f));
    image->SetNativeSize();
    EXPECT_EQ(Rect(image->gameObject())->sizeDelta(), glm::vec2(32.0f, 32.0f));
}

TEST_F(ImageMeshTest, TooSmallASliceShrinksItsCornersTogether) {
    art.card->border = glm::vec4(24.0f);
    Image* image = MakeImage({30.0f, 96.0f}, ImageType::Sliced, art.card);
    const UiMesh mesh = MeshOf(*image);
    // 48 units of corners in 30: each side gets 15, no middle column.
    EXPECT_EQ(mesh.vertices[2].position.x, 0.0f);
    EXPECT_NEAR(Area(mesh), 30.0f * 96.0f, 0.01f);
}

TEST_F(ImageMeshTest, AStretchedImageWithoutBorderIsOneQuad) {
    Image* image = MakeImage({200.0f, 50.0f}, ImageType::Sliced, art.dot);
    EXPECT_EQ(MeshOf(*image).vertices.size(), 4u);
    image->SetSprite(nullptr);
    const UiMesh plain = MeshOf(*image);
    ASSERT_EQ(plain.vertices.size(), 4u);
    EXPECT_EQ(image->MainTexture().image, nullptr) << "a plain colour";
}

TEST_F(ImageMeshTest, LinearFillsCoverTheirShareFromTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        ::Rect covered; // in the 200 x 100 rectangle centred on 0
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {-100.0f, -50.0f, 50.0f, 100.0f}},
        {FillMethod::Horizontal, 1, 0.25f, {50.0f, -50.0f, 50.0f, 100.0f}},
        {FillMethod::Vertical, 0, 0.6f, {-100.0f, -50.0f, 200.0f, 60.0f}},
        {FillMethod::Vertical, 1, 0.6f, {-100.0f, -10.0f, 200.0f, 60.0f}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.amount);
        Image* image = MakeImage({200.0f, 100.0f}, ImageType::Filled, art.dot);
        image->fillMethod = test.method;
        image->fillOrigin = test.origin;
        image->SetFillAmount(test.amount);
        const UiMesh mesh = MeshOf(*image);
        EXPECT_NEAR(Area(mesh), 200.0f * 100.0f * test.amount, 0.01f);
        EXPECT_NEAR(Coverage(mesh, test.covered), 1.0f, 0.02f);
    }
}

TEST_F(ImageMeshTest, RadialFillsSweepFromTheirOrigin) {
    Image* image = MakeImage({100.0f, 100.0f}, ImageType::Filled, art.dot);
    image->fillMethod = FillMethod::Radial360;
    // From the top, clockwise: a quarter is the upper-right quadrant.
    image->fillOrigin = static_cast<int>(Origin360::Top);
    image->SetFillAmount(0.25f);
    UiMesh mesh = MeshOf(*image);
    EXPECT_NEAR(Area(mesh), 2500.0f, 0.01f);
    EXPECT_NEAR(Coverage(mesh, {0.0f, 0.0f, 50.0f, 50.0f}), 1.0f, 0.02f);
    // Anticlockwise from the left: a quarter is the lower-left one.
    image->fillOrigin = static_cast<int>(Origin360::Left);
    image->fillClockwise = false;
    mesh = MeshOf(*image);
    EXPECT_NEAR(Coverage(mesh, {-50.0f, -50.0f, 50.0f, 50.0f}), 1.0f, 0.02f);
    // Whole turns in eighths cover exactly their share of the square.
    for (int eighths = 0; eighths <= 8; ++eighths) {
        image->SetFillAmount(static_cast<float>(eighths) / 8.0f);
        EXPECT_NEAR(Area(MeshOf(*image)), 10000.0f * static_cast<float>(eighths) / 8.0f, 0.05f) << eighths;
    }
    image->SetFillAmount(1.7f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(std::nanf(""));
    EXPECT_EQ(image->fillAmount(), 0.0f);
}

TEST_F(ImageMeshTest, PreserveAspectFitsTheSpriteInsideItsRectangle) {
    Image* image = MakeImage({200.0f, 100.0f}, ImageType::Simple, art.dot);
    image->preserveAspect = true;
    const UiMesh mesh = MeshOf(*image);
    EXPECT_EQ(mesh.vertices[0].position, glm::vec2(-50.0f, -50.0f));
    EXPECT_EQ(mesh.vertices[2].position, glm::vec2(50.0f, 50.0f));
}

TEST_F(ImageMeshTest, ARadialFillWidgetDrawsAndHitsOnlyItsRing) {
    auto* ring = Widget("Ring", {0.0f, 0.0f}, {100.0f, 100.0f})->AddComponent<RadialFill>();
    ring->thickness = 10.0f;
    ring->SetFillAmount(0.5f); // from the top, clockwise: the right half
    const UiMesh mesh = MeshOf(*ring);
    // Half a ring from radius 40 to 50, with soft edges of one pixel (a design
    // unit at this scale) fading out across each rim.
    EXPECT_NEAR(Area(mesh), 0.5f * 3.14159f * (50.5f * 50.5f - 39.5f * 39.5f), 10.0f);
    EXPECT_TRUE(ring->HitTest({45.0f, 0.0f}));
    EXPECT_FALSE(ring->HitTest({-45.0f, 0.0f})) << "not swept yet";
    EXPECT_FALSE(ring->HitTest({0.0f, 0.0f})) << "the hole";
}

TEST_F(ImageMeshTest, ARayBurstCoversOnlyItsRaysAndItsGlow) {
    auto* burst = Widget("Burst", {0.0f, 0.0f}, {200.0f, 200.0f})->AddComponent<RayBurst>();
    burst->Deserialize(nlohmann::json::parse(
        R"({"rays": 12, "spread": 12, "centerColor": "#FFE09EE6", "rimColor": "#FFC23D00", "glow": 0})"));
    UiMesh mesh = MeshOf(*burst);
    ASSERT_EQ(mesh.indices.size(), 12u * 3u);
    // Twelve thin triangles of radius 100: under a third of the box, where a
    // picture of the burst would fill all of it.
    const float ray = 0.5f * 100.0f * 100.0f * std::sin(12.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(Area(mesh), 12.0f * ray, 1.0f);
    EXPECT_LT(Area(mesh), 0.35f * 200.0f * 200.0f);
    // The first ray points right: bright at the centre, clear at the rim.
    EXPECT_EQ(mesh.vertices[0].position, glm::vec2(0.0f));
    EXPECT_NEAR(mesh.vertices[0].color.a, 0xE6 / 255.0f, 1e-5f);
    EXPECT_NEAR(mesh.vertices[1].position.x, 100.0f * std::cos(6.0f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].color.a, 0.0f);

    // A glow disc of half the radius adds a fan that fades out at its edge;
    // the graphic's colour tints everything.
    burst->glow = 0.5f;
    burst->glowColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.8f);
    burst->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.5f);
    mesh = MeshOf(*burst);
    EXPECT_NEAR(Area(mesh), 12.0f * ray + 3.14159265f * 50.0f * 50.0f, 0.02f * 3.14159265f * 2500.0f);
    const UiVertex& glowCentre = mesh.vertices[12 * 3];
    EXPECT_NEAR(glowCentre.color.a, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(mesh.vertices[12 * 3 + 1].color.a, 0.0f);
    EXPECT_NEAR(mesh.vertices[0].color.a, 0.5f * 0xE6 / 255.0f, 1e-5f);
}

TEST_F(ImageMeshTest, AtlasesCarryNineSliceBorders) {
    Paths::SetContentPath(std::string(GAME_TEST_FIXTURES) + "/ui");
    LogCapture capture;
    const auto atlas = SpriteAtlas::Load("Atlas/UiTest");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetSprite("Panel")->border, glm::vec4(2.0f, 1.0f, 3.0f, 2.0f));
    EXPECT_FLOAT_EQ(atlas->GetSprite("Panel")->pixelsPerUnit, 2.0f) << "the atlas' scale";
    EXPECT_FALSE(atlas->GetSprite("Icon")->HasBorder());
    // Borders that do not fit their sprite are dropped, the sprite kept.
    ASSERT_NE(atlas->GetSprite("Wide"), nullptr);
    EXPECT_FALSE(atlas->GetSprite("Wide")->HasBorder());
    EXPECT_TRUE(capture.HasError("malformed atlas Atlas/UiTest.json: the border of \"Wide\" is dropped"));
    EXPECT_FALSE(atlas->GetSprite("Negative")->HasBorder());
    EXPECT_TRUE(capture.HasError("malformed atlas Atlas/UiTest.json: the border of \"Negative\" is dropped"));
}

TEST_F(ImageMeshTest, NamedSpritesComeFromTheirAtlasAndAMissingOneDrawsNothing) {
    Paths::SetContentPath(std::string(GAME_TEST_FIXTURES) + "/ui");
    // The engine's own loader, not the game's atlas manager.
    Image::SetSpriteResolver(nullptr);
    LogCapture capture;
    auto* image = Widget("Image", {0.0f, 0.0f}, {100.0f, 100.0f})->AddComponent<Image>();
    image->Deserialize(nlohmann::json::parse(R"({"atlas": "UiTest", "sprite": "Panel", "imageType": "sliced"})"));
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->spriteName(), "Panel");
    EXPECT_EQ(MeshOf(*image).vertices.size(), 9u * 4u);

    image->SetSprite("UiTest", "Nowhere");
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_TRUE(MeshOf(*image).Empty());
    EXPECT_TRUE(capture.HasError("the sprite is not in the atlas UiTest: Nowhere"));
    image->SetSprite("NoAtlas", "Panel");
    EXPECT_TRUE(capture.HasError("the atlas is not exist NoAtlas"));
    EXPECT_TRUE(MeshOf(*image).Empty());
}

TEST_F(ImageMeshTest, TheGameLooksNamedSpritesUpThroughItsAtlasManager) {
    Paths::SetContentPath(std::string(GAME_TEST_FIXTURES) + "/ui");
    LogCapture capture;
    auto* image = Widget("Image", {0.0f, 0.0f}, {100.0f, 100.0f})->AddComponent<Image>();
    image->SetSprite("UiTest", "Icon");
    ASSERT_NE(image->sprite(), nullptr);
    image->SetSprite("UiTest", "Nowhere");
    EXPECT_TRUE(capture.HasError("the sprite is not existUiTest/Nowhere"));
}
