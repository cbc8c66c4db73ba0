/*
 * Lets the player paint with the mouse into an off-screen texture and saves the result as a PNG.
 * Init creates the textures and the brush material, then registers OnUpdaten, which turns mouse
 * input into strokes and the space key into a save. OnMouseMove stamps the brush along the
 * pointer's path, and the DrawBrush overloads lead to one that draws a textured quad into
 * texRender. Saving copies texRender to saveRender, reads that back and writes the file.
 */
#include "services/PaintManager.h"

#include <cmath>

#include "core/MonoUpdateManager.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SafeFiles.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/ui/EventSystem.h"

namespace {
constexpr int DepthBits = 24;
} // namespace

void PaintManager::Init() {
    texRender = std::make_unique<RenderTexture>(Screen::width(), Screen::height(), DepthBits);
    texRender->name = "texRender";
    saveRender = std::make_unique<RenderTexture>(Screen::width(), Screen::height(), DepthBits);
    saveRender->name = "saveRender";
    mat = std::make_shared<Material>("Game/Brush");
    mat->name = "Brush";
    Clear(*texRender);
    // Registered last, so that the textures and the material exist before an update can draw.
    MonoUpdateManager::RegisterUpdate(MonoUpdateManager::CallBack(this, &PaintManager::OnUpdaten));
}

void PaintManager::OnUpdaten() {
    const Input& input = World::Current().GetInput();
    const glm::vec3 pointer = input.mousePosition();
    // Where the press lands decides for the whole stroke: one begun on the interface paints
    // nothing even after leaving it, and one begun on the canvas goes on across interface
    // elements.
    if (input.GetMouseButtonDown(0)) {
        strokeOnInterface = EventSystem::Get().IsPointerOverUI(glm::vec2(pointer));
    }
    if (input.GetMouseButton(0) && !strokeOnInterface) {
        OnMouseMove(glm::vec3(pointer.x, pointer.y, 0.0f));
    }
    if (input.GetMouseButtonUp(0)) {
        OnMouseUp();
        strokeOnInterface = false;
    }
    if (input.GetKeyDown(KeyCode::Space)) {
        SaveImageFile();
    }
}

// Zero stands for "no previous point", so the next stroke is not joined to the end of this one.
void PaintManager::OnMouseUp() { startPosition = glm::vec3(0.0f); }

void PaintManager::OnMouseMove(const glm::vec3& pos) {
    endPosition = pos;
    DrawBrush(static_cast<int>(pos.x), static_cast<int>(pos.y));

    // A fast pointer skips pixels between frames, so stamps one pixel apart fill the gap. From
    // (10,10) to (13,14) the distance is 5, giving 5 stamps at fractions 0 to 0.8; the one at 0.4
    // is (11.2, 11.6), drawn at (11,11). The end point itself was stamped above.
    if (startPosition != glm::vec3(0.0f)) {
        const float distance = glm::distance(startPosition, endPosition);
        if (distance > 1.0f) {
            const int steps = static_cast<int>(distance);
            for (int i = 0; i < steps; ++i) {
                const glm::vec3 at =
                    startPosition + (static_cast<float>(i) / distance) * (endPosition - startPosition);
                DrawBrush(static_cast<int>(at.x), static_cast<int>(at.y));
            }
        }
    }
    startPosition = endPosition;
}

void PaintManager::Clear(RenderTexture& destTexture) {
    // A texture without a surface is left as it is.
    if (RenderSurface* surface = destTexture.Surface()) {
        surface->Clear(glm::vec4(0.0f));
    }
}

void PaintManager::DrawBrush(const glm::vec2& pos) { DrawBrush(static_cast<int>(pos.x), static_cast<int>(pos.y)); }

void PaintManager::DrawBrush(int x, int y) {
    if (!brushTypeTexture) {
        // A single drag can ask for hundreds of stamps, so the error is logged once.
        if (!warnedNoBrush) {
            warnedNoBrush = true;
            Log::Error("the brush texture is not set, nothing is painted");
        }
        return;
    }
    // x and y are the centre of the stamp, not a corner; the last overload spreads the size evenly
    // around them.
    const Rect rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(brushTypeTexture->width()),
                    static_cast<float>(brushTypeTexture->height())};
    DrawBrush(*texRender, rect, brushTypeTexture, CurrentColor(), brushScale);
}

void PaintManager::DrawBrush(RenderTexture& dest, const Rect& rect, const std::shared_ptr<Texture2D>& texture,
                             const glm::vec4& color, float scale) {
    if (!mat) {
        Log::Error("the brush material is not set, nothing is painted");
        return;
    }
    // Turns pixels into fractions of the target, as the orthographic setup below expects. On a
    // target 1000 wide, a brush 100 wide at scale 0.5 and x 500 runs from 475 / 1000 = 0.475 to
    // 0.525.
    const float screenWidth = static_cast<float>(dest.width());
    const float screenHeight = static_cast<float>(dest.height());
    const float left = (rect.x - rect.width * scale * 0.5f) / screenWidth;
    const float right = (rect.x + rect.width * scale * 0.5f) / screenWidth;
    const float bottom = (rect.y - rect.height * scale * 0.5f) / screenHeight;
    const float top = (rect.y + rect.height * scale * 0.5f) / screenHeight;

    ImmediateDraw::SetRenderTarget(&dest);
    ImmediateDraw::PushMatrix();
    ImmediateDraw::LoadOrtho();
    // Texture and colour are set before SetPass, so that the pass draws with them.
    mat->SetTexture("_MainTex", texture);
    mat->SetColor("_Color", color);
    ImmediateDraw::SetPass(*mat, 0);
    ImmediateDraw::Begin();
    ImmediateDraw::TexCoord2(0.0f, 0.0f);
    ImmediateDraw::Vertex3(left, bottom, 0.0f);
    ImmediateDraw::TexCoord2(1.0f, 0.0f);
    ImmediateDraw::Vertex3(right, bottom, 0.0f);
    ImmediateDraw::TexCoord2(1.0f, 1.0f);
    ImmediateDraw::Vertex3(right, top, 0.0f);
    ImmediateDraw::TexCoord2(0.0f, 1.0f);
    ImmediateDraw::Vertex3(left, top, 0.0f);
    ImmediateDraw::End();
    ImmediateDraw::PopMatrix();
    // Unbinds the texture, so that later drawing does not land in the painting.
    ImmediateDraw::SetRenderTarget(nullptr);
}

std::string PaintManager::SaveImageFile() {
    // Cleared first, so lastSaved stays empty when a save fails.
    lastSaved.clear();
    saveRender->Release();
    if (!RenderTexture::Blit(*texRender, *saveRender)) {
        return "";
    }
    Texture2D picture(saveRender->width(), saveRender->height(), Texture2D::Format::RGBA32);
    const Rect all{0.0f, 0.0f, static_cast<float>(saveRender->width()), static_cast<float>(saveRender->height())};
    RenderSurface* surface = saveRender->Surface();
    if (surface == nullptr || !surface->Read(all, picture)) {
        Log::Error("the painting cannot be read back");
        return "";
    }
    const std::vector<std::uint8_t> png = picture.EncodeToPNG();
    // Built from a range, so zero bytes inside the PNG are kept.
    const std::string bytes(png.begin(), png.end());

    std::string path;
    std::string error;
    if (WritePicture(Paths::DataPath(), bytes, path, error)) {
        Log::Info("the painting is saved to " + path);
        lastSaved = path;
        return path;
    }
    // A read-only application folder (an installed build): the player's own folder takes it.
    Log::Warning("the painting cannot go into the application data folder: " + error);
    // When both folders are the same a second try is skipped, and error still holds the first
    // message for the line below.
    if (Paths::PersistentDataPath() != Paths::DataPath() &&
        WritePicture(Paths::PersistentDataPath(), bytes, path, error)) {
        Log::Info("the painting is saved to " + path);
        lastSaved = path;
        return path;
    }
    Log::Error("the painting cannot be saved: " + error);
    return "";
}

// On failure error holds the reason. path may already be set when the write fails, so callers use
// it only after true.
bool PaintManager::WritePicture(const std::string& folder, const std::string& bytes, std::string& path,
                                std::string& error) {
    if (!SafeFiles::MakeOwnFolder(folder, error)) {
        return false;
    }
    path = folder + "/" + FileName;
    // The temporary name lies in the same folder as the picture.
    return SafeFiles::WriteReplacing(path, path + ".tmp", bytes, error);
}
