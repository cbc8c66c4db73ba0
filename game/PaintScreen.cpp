/*
 * Puts a panel of buttons over the PaintManager singleton, which holds the colour, the brush and
 * the canvas. Open loads the panel, hands over the brush and connects the buttons by their paths
 * in the template. Clicks then reach the painter through Choose, Save and the clear listener.
 * AfterStep belongs after the world's step, since it only reports a save made during that frame.
 */
#include "game/PaintScreen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/PaintManager.h"

std::shared_ptr<Texture2D> PaintScreen::RoundBrush(int size) {
    auto brush = std::make_shared<Texture2D>(size, size);
    brush->name = "RoundBrush";
    const float centre = static_cast<float>(size) * 0.5f;
    const float radius = centre - 1.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from the middle of the pixel, hence the added half. With size 16 the centre
            // is 8 and the radius 7: pixel (1, 8) lies about 6.52 away and gets 0.98 cover, pixel
            // (0, 8) lies 7.52 away and gets 0.
            const float distance = std::hypot(static_cast<float>(x) + 0.5f - centre, static_cast<float>(y) + 0.5f - centre);
            // Solid inside, one pixel of rim so the stroke's edge is not jagged.
            const float cover = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
            brush->SetPixel(x, y, glm::vec4(1.0f, 1.0f, 1.0f, cover));
        }
    }
    return brush;
}

bool PaintScreen::Open() {
    GameObject* layer = Common::ThirdLayerObj();
    panel = layer != nullptr ? GameTools::ResourceLoadPanel(PrefabPath, layer) : nullptr;
    if (panel == nullptr) {
        Log::Error("the painting screen cannot open without its template " + std::string(PrefabPath));
        return false;
    }
    // On a screen 720 wide the brush is 51 pixels across; below a width of 224 MinBrushSize takes
    // over.
    PaintManager& painter = *PaintManager::Instance();
    // A stroke about a twenty-eighth of the screen wide at the painter's half scale.
    painter.brushTypeTexture = RoundBrush(std::max(MinBrushSize, Screen::width() / 14));

    Transform* root = panel->transform();
    for (int colour = 0; colour < PaintManager::ColorCount; ++colour) {
        Transform* swatch = root->Find("Bar/Swatches/Swatch" + std::to_string(colour));
        if (swatch != nullptr) {
            if (auto* button = swatch->gameObject()->GetComponent<Button>()) {
                // The listener keeps a bare pointer to this screen, so the PaintScreen must
                // outlive the panel's buttons.
                button->onClick.AddListener([this, colour] { Choose(colour); });
            }
        }
    }
    if (Transform* clear = root->Find("Bar/ClearBtn")) {
        clear->gameObject()->GetComponent<Button>()->onClick.AddListener(
            [] { PaintManager::Instance()->Clear(PaintManager::Instance()->Canvas()); });
    }
    if (Transform* save = root->Find("Bar/SaveBtn")) {
        save->gameObject()->GetComponent<Button>()->onClick.AddListener([this] { Save(); });
    }
    if (Transform* line = root->Find("Status")) {
        status = line->gameObject()->GetComponent<Text>();
    }
    // Choosing the painter's present colour changes nothing there, but makes the swatch frames
    // agree with it from the start.
    Choose(static_cast<int>(painter.brushColorType));
    return true;
}

void PaintScreen::AfterStep() {
    // Space saves inside the painter's own frame; the screen shows the result.
    if (World::Current().GetInput().GetKeyDown(KeyCode::Space)) {
        ShowSaved(PaintManager::Instance()->LastSaved());
    }
}

void PaintScreen::Choose(int colour) {
    PaintManager::Instance()->brushColorType = static_cast<PaintManager::BrushColor>(colour);
    for (int other = 0; other < PaintManager::ColorCount; ++other) {
        if (Transform* frame = panel->transform()->Find("Bar/Swatches/Swatch" + std::to_string(other) + "/Frame")) {
            frame->gameObject()->SetActive(other == colour);
        }
    }
}

void PaintScreen::Save() {
    const std::string path = PaintManager::Instance()->SaveImageFile();
    ShowSaved(path);
}

void PaintScreen::ShowSaved(const std::string& path) {
    if (status != nullptr) {
        // An empty path is taken as a failed save.
        if (path.empty()) {
            status->SetText("The picture could not be saved");
        } else {
            // Only the file name is shown, without its folders.
            status->SetText("Saved {0}", {std::filesystem::path(path).filename().string()});
        }
    }
}
