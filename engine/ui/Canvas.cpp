#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/mat4x4.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiJson.h"
#include "engine/ui/UiLayout.h"

void Canvas::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    referenceResolution = UiJson::Vec2(data, "referenceResolution", referenceResolution);
    screenMatchMode = UiJson::Enum(data, "screenMatchMode", screenMatchMode,
                                   {{"expand", ScreenMatchMode::Expand},
                                    {"shrink", ScreenMatchMode::Shrink},
                                    {"matchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight}},
                                   Name);
    matchWidthOrHeight = std::clamp(UiJson::Float(data, "matchWidthOrHeight", matchWidthOrHeight), 0.0f, 1.0f);
    sortingOrder = UiJson::Int(data, "sortingOrder", sortingOrder);
    portraitFrame = UiJson::Bool(data, "portraitFrame", portraitFrame);
    if (data.contains("camera") && data["camera"].is_string()) {
        cameraRef.SetPath(data["camera"].get<std::string>());
    }
}

void Canvas::Awake() { Refresh(); }

Camera* Canvas::worldCamera() const { return cameraRef.Get(this); }

void Canvas::SetWorldCamera(Camera* camera) {
    cameraRef.Set(this, camera);
    FitCamera();
}

void Canvas::OnEnable() { EventSystem::Get().AddCanvas(this); }

void Canvas::OnDisable() {
    if (EventSystem* events = EventSystem::Find()) {
        events->RemoveCanvas(this);
    }
}

void Canvas::Update() {
    // Unseen, the layout is made when something asks where a control is.
    if (!Screen::unseen) {
        Refresh();
    }
}

float Canvas::ScaleFor(glm::vec2 screen) const {
    const float byWidth = screen.x / std::max(referenceResolution.x, 1.0f);
    const float byHeight = screen.y / std::max(referenceResolution.y, 1.0f);
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
    case ScreenMatchMode::MatchWidthOrHeight:
        // Between the two in the logarithm, so halfway is the geometric mean.
        return std::exp2(std::log2(byWidth) * (1.0f - matchWidthOrHeight) + std::log2(byHeight) * matchWidthOrHeight);
    }
    return byWidth;
}

void Canvas::Refresh() {
    screenPixels = glm::vec2(static_cast<float>(std::max(Screen::width(), 1)),
                             static_cast<float>(std::max(Screen::height(), 1)));
    scale = std::max(ScaleFor(screenPixels), 1e-4f);
    canvasSize = screenPixels / scale;
    if (portraitFrame) {
        const float aspect = referenceResolution.x / std::max(referenceResolution.y, 1.0f);
        canvasSize = Screen::PortraitFrame(aspect).size() / scale;
    }
    if (auto* rect = dynamic_cast<RectTransform*>(transform())) {
        if (rect->sizeDelta() != canvasSize || rect->anchorMin() != rect->anchorMax()) {
            rect->SetAnchorMin(glm::vec2(0.5f));
            rect->SetAnchorMax(glm::vec2(0.5f));
            rect->SetSizeDelta(canvasSize);
        }
        UiLayout::Rebuild(*rect);
    }
    FitCamera();
}

void Canvas::FitCamera() {
    Camera* camera = worldCamera();
    if (camera == nullptr) {
        return;
    }
    const Transform* own = transform();
    const glm::vec3 centre = own->position();
    const glm::vec3 at = camera->transform()->position();
    // Straight in front of the canvas, keeping the camera's distance.
    camera->transform()->SetPosition({centre.x, centre.y, at.z});
    camera->orthographic = true;
    camera->orthographicSize = canvasSize.y * 0.5f * own->lossyScale().y;
}

Rect Canvas::frame() const {
    const glm::vec2 size = canvasSize * scale;
    const glm::vec2 low = (screenPixels - size) * 0.5f;
    return {low.x, low.y, size.x, size.y};
}

glm::vec2 Canvas::ScreenToCanvasPoint(glm::vec2 screenPoint) const {
    return (screenPoint - screenPixels * 0.5f) / scale;
}

glm::vec2 Canvas::CanvasToScreenPoint(glm::vec2 canvasPoint) const {
    return canvasPoint * scale + screenPixels * 0.5f;
}

glm::vec2 Canvas::WorldToScreenPoint(const glm::vec3& worldPoint) const {
    return CanvasToScreenPoint(glm::vec2(transform()->InverseTransformPoint(worldPoint)));
}

glm::vec3 Canvas::ScreenToWorldPoint(glm::vec2 screenPoint) const {
    const glm::vec2 local = ScreenToCanvasPoint(screenPoint);
    return transform()->TransformPoint({local.x, local.y, 0.0f});
}

glm::vec2 Canvas::ScreenToLocalPoint(const RectTransform& rect, glm::vec2 screenPoint) const {
    return glm::vec2(rect.InverseTransformPoint(ScreenToWorldPoint(screenPoint)));
}

bool Canvas::BoardToLocalPoint(const Camera& gameCamera, const glm::vec3& boardPoint, const RectTransform& rect,
                               glm::vec2& local) const {
    const glm::vec3 screen = gameCamera.WorldToScreenPoint(boardPoint);
    if (screen.z < 0.0f) {
        return false;
    }
    local = ScreenToLocalPoint(rect, glm::vec2(screen));
    return true;
}
