#pragma once
// The root of a UI tree: scales the 720 x 1560 design canvas to the window.
//
// The canvas object's rectangle is the whole screen in design units: a portrait
// window as tall as the design gets exactly 720 x 1560; a wider one keeps the
// 1560 height and gains width, a narrower one keeps the 720 width and gains
// height ("expand", the default, so nothing designed ever leaves the screen).
// scaleFactor is screen pixels per design unit; texts rasterise at design size
// times it, so they stay sharp on any window and on high-DPI screens.
//
// A canvas with "portraitFrame" never grows wider than its reference aspect:
// in a window wider than the design it keeps the design's 720 x 1560 in the
// middle of the window (its frame), and the strips on either side show what
// the cameras beneath draw. Presses there reach neither the UI nor the board.
//
// Canvas space: design units from the canvas' centre, the canvas object's own
// local space. The UI camera (worldCamera) is kept looking at the canvas with
// one world unit per design unit, so its screen/world conversions are the
// canvas' own.
//
// Prefab fields: "referenceResolution" [720, 1560], "screenMatchMode"
// ("expand" | "shrink" | "matchWidthOrHeight"), "matchWidthOrHeight" (0 width,
// 1 height), "sortingOrder" (higher draws above and is hit first),
// "camera" (path of the UI camera's object below the canvas), "portraitFrame"
// (bool, default false).

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Rect.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UiRef.h"

class Camera;
class RectTransform;

enum class ScreenMatchMode { Expand, Shrink, MatchWidthOrHeight };

class Canvas : public ComponentOf<Canvas, UIBehaviour> {
public:
    static constexpr const char* Name = "Canvas";

    void Deserialize(const nlohmann::json& data) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    glm::vec2 referenceResolution{720.0f, 1560.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;
    bool portraitFrame = false;

    // The scale for a screen size, as this canvas' settings compute it.
    float ScaleFor(glm::vec2 screenSize) const;
    // Screen pixels per design unit, and the canvas' size in design units.
    float scaleFactor() const { return scale; }
    glm::vec2 size() const { return canvasSize; }
    glm::vec2 screenSize() const { return screenPixels; }
    // Where the canvas lies on the screen, in pixels from the lower left: the
    // whole screen, or the centred portrait frame.
    Rect frame() const;

    // Fits the canvas to the current screen size (Screen::width/height), then
    // re-anchors and lays out the whole tree. The event system calls it before
    // hit-testing and drawing; call it after building widgets to read their
    // final places at once.
    void Refresh();

    // Screen pixels (origin lower left) to canvas space and back.
    glm::vec2 ScreenToCanvasPoint(glm::vec2 screenPoint) const;
    glm::vec2 CanvasToScreenPoint(glm::vec2 canvasPoint) const;
    // A point of the UI tree in world space (as Transform gives it) to screen
    // pixels, and a screen point onto the canvas plane in world space.
    glm::vec2 WorldToScreenPoint(const glm::vec3& worldPoint) const;
    glm::vec3 ScreenToWorldPoint(glm::vec2 screenPoint) const;
    // A screen point in the local space of a rectangle of this canvas (where a
    // child's local position would put it there).
    glm::vec2 ScreenToLocalPoint(const RectTransform& rect, glm::vec2 screenPoint) const;
    // A point of the 3D board, as the game camera shows it, in the local space
    // of a rectangle of this canvas: where a tower's label goes. False when the
    // point is behind the camera.
    bool BoardToLocalPoint(const Camera& gameCamera, const glm::vec3& boardPoint, const RectTransform& rect,
                           glm::vec2& local) const;

    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);

private:
    void FitCamera();

    UiRef<Camera> cameraRef;
    float scale = 1.0f;
    glm::vec2 canvasSize{720.0f, 1560.0f};
    glm::vec2 screenPixels{720.0f, 1560.0f};
};
