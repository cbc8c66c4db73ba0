#pragma once
// Finger painting: stamps a brush texture along the pointer's path onto an
// off-screen image the size of the screen, and writes that image as "1.png".
//
// Created on first use; from then on it follows the pointer every frame: while
// the primary button is held each frame's position is a stroke step, the
// release ends the stroke, and Space saves the picture. A press that lands on
// the interface (a button of the painting screen) paints nothing until it is
// released. Whoever uses it supplies the brush texture and picks the colour;
// the material that draws the stamps is made here and may be replaced.
//
// The picture goes to the application data folder, or to the persistent data
// folder where the first cannot be written.

#include <array>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Singleton.h"
#include "engine/Assets.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

class PaintManager : public Singleton<PaintManager> {
    friend class Singleton<PaintManager>;

public:
    enum class BrushColor { red, green, blue, pink, yellow, gray, black, white, count };
    static constexpr int ColorCount = static_cast<int>(BrushColor::count);
    static constexpr const char* FileName = "1.png";

    // Both images at the screen's pixel size, the canvas cleared; the frame
    // handler registered with the dispatcher.
    void Init() override;
    void Dispose() override {}

    // Every frame: the pointer's stroke and the save key.
    void OnUpdaten();
    // Ends the stroke: the next sample starts a new one.
    void OnMouseUp();
    // A stroke step at a screen position (pixels, origin lower left): a stamp
    // there and, when the last stamp lies more than a pixel away, stamps one
    // pixel apart along the gap.
    void OnMouseMove(const glm::vec3& pos);
    // Colour to transparent black, and depth.
    void Clear(RenderTexture& destTexture);

    // A stamp of the brush centred on a position, in the current colour.
    void DrawBrush(const glm::vec2& pos);
    void DrawBrush(int x, int y);
    // A stamp into dest at rect (x, y: the centre; width, height: the texture's
    // size, scaled by scale), tinted by color.
    void DrawBrush(RenderTexture& dest, const Rect& rect, const std::shared_ptr<Texture2D>& texture,
                   const glm::vec4& color, float scale);

    // Writes the painting as PNG, replacing the last one; the file's path, or
    // "" (logged) when it could be written nowhere.
    std::string SaveImageFile();
    // Where the last save went; "" before the first or after a failed one.
    const std::string& LastSaved() const { return lastSaved; }

    RenderTexture& Canvas() { return *texRender; }
    // The colour stamps draw in now (as stored, channels may exceed 1).
    const glm::vec4& CurrentColor() const { return brushColor[static_cast<size_t>(brushColorType)]; }

    std::unique_ptr<RenderTexture> texRender;
    std::unique_ptr<RenderTexture> saveRender;
    glm::vec3 startPosition{0.0f};
    glm::vec3 endPosition{0.0f};
    std::shared_ptr<Material> mat;
    std::shared_ptr<Texture2D> brushTypeTexture;
    float brushScale = 0.5f;
    BrushColor brushColorType = BrushColor::black;
    std::array<glm::vec4, ColorCount> brushColor{{
        {1.0f, 0.0f, 0.0f, 1.0f},     // red
        {0.0f, 1.0f, 0.0f, 1.0f},     // green
        {0.0f, 0.0f, 1.0f, 1.0f},     // blue
        {255.0f, 0.0f, 255.0f, 1.0f}, // pink: drawn as (1, 0, 1)
        {1.0f, 0.92f, 0.016f, 1.0f},  // yellow
        {0.5f, 0.5f, 0.5f, 1.0f},     // gray
        {0.0f, 0.0f, 0.0f, 1.0f},     // black
        {1.0f, 1.0f, 1.0f, 1.0f},     // white
    }};

private:
    PaintManager() = default;
    static bool WritePicture(const std::string& folder, const std::string& bytes, std::string& path,
                             std::string& error);

    std::string lastSaved;
    bool strokeOnInterface = false; // the press went to the interface: no painting until release
    bool warnedNoBrush = false;
};
