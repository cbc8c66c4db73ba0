#pragma once
// A camera: orthographic (the board and the UI) or perspective. It looks along
// its transform's forward axis with its up axis up. Screen points are pixels with
// the origin at the lower left; z is the distance along the view axis.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public ComponentOf<Camera> {
public:
    static constexpr const char* Name = "Camera";

    // The first enabled camera on an object tagged "MainCamera".
    static Camera* main();

    void Deserialize(const nlohmann::json& data) override;

    bool orthographic = true;
    float orthographicSize = 5.0f; // half of the view's height, in world units
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    unsigned cullingMask = 0xFFFFFFFFu;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool clearDepthOnly = false;

    // Pixel size of what the camera draws into (the screen unless a target is set).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    int targetWidth = 0;
    int targetHeight = 0;

    Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& worldPoint) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& worldPoint) const;

    // For the renderer: view and projection in OpenGL's conventions.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
};
