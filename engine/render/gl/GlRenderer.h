#pragma once
// Draws the world through OpenGL 3.3 core, using only what OpenGL ES 3.0 also
// has. Every frame goes into an off-screen target at the drawable size; each
// enabled camera draws in order of depth with its culling mask; the target is
// then shown on the window and stays readable for screen captures.
//
// The board can be drawn at a render scale below the frame's size and scaled
// up: every camera but the overlays (cameras that only clear depth, as the UI
// does) draws into a smaller target, which is stretched onto the frame before
// the overlays draw on it at full size.
//
// Opaque meshes of one shape are drawn together with glDrawElementsInstanced
// (model matrix, colour, tiling and colour index per instance), so a board full
// of units costs a handful of draw calls. `instancing = false` draws them one by
// one instead, which the benchmark compares.

#include <map>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/GlRenderTarget.h"
#include "engine/render/gl/GlShader.h"

class Camera;
class World;

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int particles = 0;
    int ribbonTriangles = 0;
};

class GlRenderer {
public:
    // Needs a current GL 3.3 context; nothing (logged) when the shaders or the
    // frame target cannot be made.
    static std::unique_ptr<GlRenderer> Create();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws every camera of the world into the frame target of the given size.
    void Render(const World& world, int width, int height);
    // Copies the frame target onto the window's framebuffer.
    void Present(int drawableWidth, int drawableHeight) const;
    // Makes FrameCapture read this renderer's frames, until the renderer is gone.
    void InstallCapture();

    const GlRenderTarget& FrameTarget() const { return frameTarget; }
    // Share of the frame's width and height the board is drawn at: 0.25 to 1.
    void SetRenderScale(float scale);
    float RenderScale() const { return renderScale; }
    const RenderStats& Stats() const { return stats; }
    bool instancing = true;

private:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };

    GlRenderer() = default;
    bool Init();
    void DrawCamera(const World& world, const Camera& camera, float pixelScale);
    const GpuMesh& MeshFor(const MeshKey& key);
    void DrawInstances(const GpuMesh& mesh, const MeshInstance* instances, int count);
    void DrawOneByOne(const GpuMesh& mesh, const MeshInstance* instances, int count);
    void DrawRibbons(const std::vector<RibbonVertex>& vertices, const glm::mat4& viewProjection);
    void DrawParticles(const std::vector<ParticleInstance>& instances, const Camera& camera,
                       const glm::mat4& viewProjection);

    GlShader meshShader;
    GlShader ribbonShader;
    GlShader particleShader;
    GlRenderTarget frameTarget;
    GlRenderTarget sceneTarget; // the board below full scale
    float renderScale = 1.0f;
    std::map<MeshKey, GpuMesh> meshes;
    GLuint instanceBuffer = 0;
    GLuint ribbonVao = 0;
    GLuint ribbonBuffer = 0;
    GLuint particleVao = 0;
    GLuint particleCorners = 0;
    GLuint particleBuffer = 0;
    GLuint chevronTexture = 0;
    DrawList drawList;
    std::vector<const Camera*> cameras;
    RenderStats stats;
    bool captureInstalled = false;
};
