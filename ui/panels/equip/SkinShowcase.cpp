#include "ui/panels/equip/SkinShowcase.h"

#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace {

// The models face the camera a little turned, and turn on from there.
constexpr float StartYaw = 210.0f;
// Where the camera looks: the middle of a soldier, a little above a tank's.
constexpr float FocusHeight = 0.9f;
constexpr int PlayerColour = 0;
constexpr float CameraDistance = 30.0f;

// Below the scene's root, found also while it is off.
GameObject* FindBelowRoot(const char* path) {
    GameObject* root = GameObject::Find("Game");
    Transform* found = root != nullptr ? root->transform()->Find(path) : nullptr;
    return found != nullptr ? found->gameObject() : nullptr;
}

Canvas* CanvasOf(Transform* transform) {
    for (Transform* at = transform; at != nullptr; at = at->parent()) {
        if (auto* canvas = at->gameObject()->GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

} // namespace

GameObject* SkinShowcase::Load(const std::string& prefab) {
    Transform* anchor = Common::PlayerTrans();
    if (anchor == nullptr) {
        Log::Error("the showcase anchor is missing, no preview for " + prefab);
        return nullptr;
    }
    GameObject* model = GameTools::ResourceLoad(prefab, anchor);
    if (model == nullptr) {
        return nullptr;
    }
    GameTools::SetChildLayer(model, Layer);
    // In the player's blue, as the roads emit them; a skin on show carries no
    // colour-blind mark over its head (the mark tells units apart on the board).
    MaterialPropertyBlock colour;
    colour.SetInt("_Index", PlayerColour);
    colour.SetFloat("_Mark", 0.0f);
    for (SkinnedMeshRenderer* renderer : model->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
        renderer->SetPropertyBlock(colour);
    }
    Transform* turning = model->transform();
    turning->SetLocalPosition(glm::vec3(0.0f));
    turning->SetLocalEulerAngles(glm::vec3(0.0f, StartYaw, 0.0f));
    auto yaw = std::make_shared<float>(StartYaw);
    Tweens::DOFloat(
        turning, [yaw] { return *yaw; },
        [yaw, turning](float value) {
            *yaw = value;
            turning->SetLocalEulerAngles(glm::vec3(0.0f, value, 0.0f));
        },
        StartYaw + 360.0f, TurnTime)
        ->SetEase(Ease::Linear)
        ->SetLoops(-1, LoopType::Restart)
        ->SetUpdate(true);
    return model;
}

void SkinShowcase::Remove(GameObject* model) {
    if (model == nullptr) {
        return;
    }
    Tweens::Kill(model->transform());
    model->SetActive(false);
    World::Current().Destroy(model);
}

void SkinShowcase::Show(bool show, RectTransform* window) {
    shown = show;
    if (GameObject* root = FindBelowRoot(RootPath)) {
        root->SetActive(show);
    } else if (show) {
        Log::Error(std::string("the showcase is missing from the scene, no 3D preview: ") + RootPath);
    }
    if (show) {
        Aim(window);
    }
}

void SkinShowcase::Aim(RectTransform* window) const {
    GameObject* cameraObj = FindBelowRoot(CameraPath);
    Camera* camera = cameraObj != nullptr ? cameraObj->GetComponent<Camera>() : nullptr;
    Transform* anchor = Common::PlayerTrans();
    Canvas* canvas = CanvasOf(window);
    if (camera == nullptr || anchor == nullptr || canvas == nullptr || Screen::height() <= 0) {
        return;
    }
    // The window's middle on the screen, where the layout puts it now, then in
    // the showcase camera's units.
    canvas->Refresh();
    const std::array<glm::vec3, 4> corners = window->GetWorldCorners();
    const glm::vec2 pixel = canvas->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    const float worldPerPixel = 2.0f * camera->orthographicSize / static_cast<float>(Screen::height());
    const float dx = (pixel.x - static_cast<float>(Screen::width()) * 0.5f) * worldPerPixel;
    const float dy = (pixel.y - static_cast<float>(Screen::height()) * 0.5f) * worldPerPixel;
    Transform* view = camera->transform();
    const glm::vec3 focus = anchor->position() + glm::vec3(0.0f, FocusHeight, 0.0f);
    view->SetPosition(focus - view->forward() * CameraDistance - view->right() * dx - view->up() * dy);
}
