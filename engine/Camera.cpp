/*
 * Converts between pixels, world positions and rays, and builds the view and projection matrices,
 * all from the owner's transform and the projection settings. Screen and world meet in a range of
 * -1 to 1 across the view, scaled by orthographicSize or by the tangent of half fieldOfView times
 * depth. The camera must be attached to an object first, since transform() is null without an
 * owner.
 */
#include "engine/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/World.h"

// The tag search yields active objects only. Each object offers just its first live Camera, so if
// that one is disabled the search moves on to the next object.
Camera* Camera::main() {
    for (GameObject* object : GameObject::FindGameObjectsWithTag("MainCamera")) {
        if (auto* camera = object->GetComponent<Camera>(); camera != nullptr && camera->enabled()) {
            return camera;
        }
    }
    return nullptr;
}

void Camera::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    // The current value is the fallback, so a missing key keeps it, while a value that cannot be
    // converted throws.
    orthographic = data.value("orthographic", orthographic);
    orthographicSize = data.value("orthographicSize", orthographicSize);
    fieldOfView = data.value("fieldOfView", fieldOfView);
    nearClipPlane = data.value("near", nearClipPlane);
    farClipPlane = data.value("far", farClipPlane);
    depth = data.value("depth", depth);
    cullingMask = data.value("cullingMask", cullingMask);
    clearDepthOnly = data.value("clearDepthOnly", clearDepthOnly);
    if (data.contains("background") && data["background"].is_array() && data["background"].size() == 4) {
        for (int i = 0; i < 4; ++i) {
            backgroundColor[i] = data["background"][i].get<float>();
        }
    }
}

int Camera::pixelWidth() const { return targetWidth > 0 ? targetWidth : Screen::width(); }
int Camera::pixelHeight() const { return targetHeight > 0 ? targetHeight : Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// Pixels become nx and ny: at width 800, x = 600 gives 600 / 800 * 2 - 1 = 0.5. Orthographic rays
// run parallel and differ in origin; perspective rays fan out from the camera. screenPoint.z is
// not used.
Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
    const Transform* t = transform();
    const float nx = screenPoint.x / pixelWidth() * 2.0f - 1.0f;
    const float ny = screenPoint.y / pixelHeight() * 2.0f - 1.0f;
    Ray ray;
    if (orthographic) {
        ray.direction = t->forward();
        ray.origin = t->position() + t->right() * (nx * orthographicSize * aspect()) +
                     t->up() * (ny * orthographicSize) + ray.direction * nearClipPlane;
        return ray;
    }
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    ray.direction = glm::normalize(t->forward() + t->right() * (nx * halfHeight * aspect()) + t->up() * (ny * halfHeight));
    ray.origin = t->position() + ray.direction * nearClipPlane;
    return ray;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& worldPoint) const {
    const Transform* t = transform();
    const glm::vec3 d = worldPoint - t->position();
    const float z = glm::dot(d, t->forward());
    float x = glm::dot(d, t->right());
    float y = glm::dot(d, t->up());
    if (orthographic) {
        x /= orthographicSize * aspect();
        y /= orthographicSize;
    } else {
        const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Keeps the division finite for a point level with the camera. Behind the camera z stays
        // negative, which mirrors x and y, so callers must check the returned z.
        const float safeZ = std::abs(z) < 1e-6f ? 1e-6f : z;
        x /= safeZ * halfHeight * aspect();
        y /= safeZ * halfHeight;
    }
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint) const {
    const glm::vec3 viewport = WorldToViewportPoint(worldPoint);
    return {viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z};
}

// In perspective the sideways offset grows with z: at 60 degrees and z = 10 the top edge lies 10 *
// 0.577 = 5.77 units up. At z = 0 every pixel gives the camera position.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
    const Transform* t = transform();
    const float nx = screenPoint.x / pixelWidth() * 2.0f - 1.0f;
    const float ny = screenPoint.y / pixelHeight() * 2.0f - 1.0f;
    if (orthographic) {
        return t->position() + t->right() * (nx * orthographicSize * aspect()) + t->up() * (ny * orthographicSize) +
               t->forward() * screenPoint.z;
    }
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    return t->position() + t->forward() * screenPoint.z + t->right() * (nx * halfHeight * aspect() * screenPoint.z) +
           t->up() * (ny * halfHeight * screenPoint.z);
}

glm::mat4 Camera::ViewMatrix() const {
    // World data is left-handed (x right, y up, z forward); OpenGL's view space
    // looks down -z. Rows: right, up, back. The mirror flips triangle winding,
    // which the renderer accounts for.
    const Transform* t = transform();
    const glm::vec3 eye = t->position();
    const glm::vec3 r = t->right();
    const glm::vec3 u = t->up();
    const glm::vec3 b = -t->forward();
    glm::mat4 view(1.0f);
    for (int column = 0; column < 3; ++column) {
        view[column][0] = r[column];
        view[column][1] = u[column];
        view[column][2] = b[column];
    }
    // The translation is the eye projected on each axis and negated. With the eye at (0, 0, -10)
    // looking along +z, b is (0, 0, -1), so view[3][2] is -10 and the world origin lands in front,
    // on -z.
    view[3][0] = -glm::dot(r, eye);
    view[3][1] = -glm::dot(u, eye);
    view[3][2] = -glm::dot(b, eye);
    return view;
}

// RH_NO means a right-handed view space and depth from -1 to 1, matching the -z direction of
// ViewMatrix whatever GLM's defaults are.
glm::mat4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        const float halfWidth = orthographicSize * aspect();
        return glm::orthoRH_NO(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveRH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}
