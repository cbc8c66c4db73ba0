#pragma once
// What code draws outside the scene's cameras, on the GPU: the render textures
// of the window (the painting canvas: quads stamped into an off-screen target)
// and, over the drawn board, a canvas shown on screen and the debug lines of
// the frame. Installing the device makes new render textures GL surfaces;
// destroying it puts the software device back.
//
// Needs the current GL 3.3 context for its whole life.

#include <map>
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GlShader.h"

class Camera;

class GlDrawDevice {
public:
    struct Vertex {
        glm::vec2 position; // -1..1 across the bound target
        glm::vec2 uv;
        glm::vec4 colour;
    };
    enum class Blend { Alpha, Premultiplied };

    // Nothing (logged) when the shader cannot be made. Installs itself as the render device.
    static std::unique_ptr<GlDrawDevice> Create();
    ~GlDrawDevice();
    GlDrawDevice(const GlDrawDevice&) = delete;
    GlDrawDevice& operator=(const GlDrawDevice&) = delete;

    // Shows a render texture over the bound target, which it covers.
    void DrawTexture(RenderTexture& texture);
    // The debug lines of the frame, seen by the camera, over the bound target of
    // the given pixel size, a few pixels wide; nothing when debug drawing is off.
    void DrawDebugLines(const Camera& camera, int width, int height);

    // Triangles into the bound target, texture × vertex colour.
    void DrawTriangles(GLuint texture, const std::vector<Vertex>& vertices, Blend blend);
    // The GL copy of a texture, uploaded again when it changed.
    GLuint TextureFor(const Texture2D& texture);

private:
    GlDrawDevice() = default;
    bool Init();

    GlShader shader;
    GLuint vao = 0;
    GLuint buffer = 0;
    GLuint white = 0;
    struct Uploaded {
        GLuint handle = 0;
        const Texture2D* texture = nullptr;
    };
    std::map<int, Uploaded> textures; // by the texture's instance id
    std::vector<Vertex> scratch;
};
